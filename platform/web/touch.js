// touch.js - the page's on-screen controls and text field, linked into the
// program beside library.js: on a device with touch, buttons for left,
// right, turn, drop and pause beside the picture (or below it, upright),
// drawn like the desktop's raised buttons; and, while the program takes
// typed characters, a focused text field that brings up a phone's keyboard.
//
// A button stands for a key: pressed, it queues [ScreenKey, button, key, 1]
// for the backend, which holds and repeats the key as a controller's button
// (controller.h); released, [ScreenKey, button, key, 0]. Each finger is its
// own, so one holds left while another taps turn. The text field's
// characters queue as [Typed, 0, character] (8: Backspace); Enter and the
// keyboard's other keys come as keys. Depends on: library.js ($PlatWeb),
// event_kinds.js ($PlatEventKind). Does not: decide where anything goes (the
// backend's FitPicture does) or what a key means.

mergeInto(LibraryManager.library, {
  $PlatTouch__deps: ['$PlatWeb', '$PlatEventKind'],
  $PlatTouch: {
    // Each button: its group (0 left, 1 right), its cell in the group (the
    // wide bar above, or the left or right square below), the key and label.
    buttons: [
      { name: 'left', group: 0, cell: 'l', key: 37, label: '\u25C0' },
      { name: 'right', group: 0, cell: 'r', key: 39, label: '\u25B6' },
      { name: 'pause', group: 1, cell: 'bar', key: 80, label: 'Pause' },
      { name: 'turn', group: 1, cell: 'l', key: 38, label: '\u21BB' },
      { name: 'drop', group: 1, cell: 'r', key: 40, label: '\u25BC' },
    ],
    made: false,
    field: null,
    typing: false,

    present: function() {
      return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
             'ontouchstart' in window || (navigator.maxTouchPoints || 0) > 0;
    },

    start: function() {
      var style = document.createElement('style');
      style.textContent =
        '.plat-touch { position: absolute; box-sizing: border-box; margin: 0; padding: 0;' +
        ' background: #c0c0c0; color: #000; font: bold 16px sans-serif; display: flex;' +
        ' align-items: center; justify-content: center; touch-action: none; user-select: none;' +
        ' -webkit-user-select: none; -webkit-touch-callout: none; border: 0;' +
        ' box-shadow: inset -1px -1px #000, inset 1px 1px #fff, inset -2px -2px #808080, inset 2px 2px #dfdfdf; }' +
        '.plat-touch.down { box-shadow: inset 1px 1px #000, inset -1px -1px #fff, inset 2px 2px #808080,' +
        ' inset -2px -2px #dfdfdf; padding: 2px 0 0 2px; }' +
        '#plat-entry { position: absolute; opacity: 0; width: 1px; height: 1px; border: 0; padding: 0;' +
        ' font-size: 16px; }';
      document.head.appendChild(style);
      var field = document.createElement('input');
      field.id = 'plat-entry';
      field.type = 'text';
      field.autocomplete = 'off';
      field.setAttribute('autocapitalize', 'words');
      field.setAttribute('autocorrect', 'off');
      field.spellcheck = false;
      field.setAttribute('aria-label', 'Name');
      field.tabIndex = -1;
      field.style.left = '0px';
      field.style.top = '0px';
      document.body.appendChild(field);
      PlatTouch.field = field;
      var q = PlatWeb.events;
      field.addEventListener('beforeinput', function(e) {
        if (/^delete/.test(e.inputType)) {
          e.preventDefault();
          q.push([PlatEventKind.Typed, 0, 8, 0, 0, 0, 0, 0]);
          PlatWeb.wakeUp();
        }
      });
      field.addEventListener('input', function() {
        var text = field.value;
        field.value = '';
        for (var i = 0; i < text.length; i++) q.push([PlatEventKind.Typed, 0, text.charCodeAt(i), 0, 0, 0, 0, 0]);
        PlatWeb.wakeUp();
      });
      // A tap on the picture while a name is asked for brings the keyboard
      // back (phones open it only for a touch).
      PlatWeb.onTap = function() { if (PlatTouch.typing && PlatTouch.present()) field.focus(); };
      window.addEventListener('blur', function() { PlatTouch.releaseAll(); });
    },

    // The buttons, made at the first layout with controls.
    make: function() {
      PlatTouch.made = true;
      var q = PlatWeb.events;
      PlatTouch.buttons.forEach(function(b, index) {
        var el = document.createElement('div');
        el.className = 'plat-touch';
        el.dataset.key = b.name;
        el.setAttribute('role', 'button');
        el.setAttribute('aria-label', b.name);
        el.textContent = b.label;
        b.el = el;
        b.fingers = {};
        var press = function(e) {
          e.preventDefault();
          PlatWeb.startAudio();
          if (el.setPointerCapture) { try { el.setPointerCapture(e.pointerId); } catch (err) {} }
          var first = !Object.keys(b.fingers).length;
          b.fingers[e.pointerId] = true;
          if (!first) return;
          el.classList.add('down');
          q.push([PlatEventKind.ScreenKey, index + 1, b.key, 1, 0, 0, 0, 0]);
          PlatWeb.wakeUp();
        };
        var release = function(e) {
          if (!b.fingers[e.pointerId]) return;
          delete b.fingers[e.pointerId];
          if (Object.keys(b.fingers).length) return;
          PlatTouch.release(b, index);
        };
        el.addEventListener('pointerdown', press);
        el.addEventListener('pointerup', release);
        el.addEventListener('pointercancel', release);
        el.addEventListener('lostpointercapture', release);
        el.addEventListener('contextmenu', function(e) { e.preventDefault(); });
        document.body.appendChild(el);
      });
    },

    release: function(b, index) {
      b.fingers = {};
      if (!b.el.classList.contains('down')) return;
      b.el.classList.remove('down');
      PlatWeb.events.push([PlatEventKind.ScreenKey, index + 1, b.key, 0, 0, 0, 0, 0]);
      PlatWeb.wakeUp();
    },
    releaseAll: function() {
      if (PlatTouch.made) PlatTouch.buttons.forEach(function(b, i) { PlatTouch.release(b, i); });
    },

    // The groups' rectangles [x, y, width, height] in CSS pixels (empty:
    // no controls) and a button's side.
    place: function(left, right, side, upright) {
      var shown = left[2] > 0 && side > 0;
      if (shown && !PlatTouch.made) PlatTouch.make();
      if (!PlatTouch.made) return;
      var gap = side / 8, bar = side / 2;
      PlatTouch.buttons.forEach(function(b, i) {
        var s = b.el.style;
        if (!shown) { PlatTouch.release(b, i); s.display = 'none'; return; }
        var g = b.group ? right : left;
        var x = g[0], y = g[1] + g[3] - side, w = side, h = side;
        if (b.cell === 'r') x += side + gap;
        if (b.cell === 'bar') { y = g[1]; w = g[2]; h = bar; }
        s.display = 'flex';
        s.left = x + 'px';
        s.top = y + 'px';
        s.width = w + 'px';
        s.height = h + 'px';
        s.fontSize = Math.round(b.cell === 'bar' ? bar * 0.45 : side * 0.4) + 'px';
      });
      PlatTouch.upright = upright;
    },

    // While the program takes typed characters, the text field has the
    // focus on a device with touch (its keyboard comes up); after, the focus
    // goes back to the canvas and the keyboard away.
    entry: function(on) {
      PlatTouch.typing = on;
      PlatWeb.typing = on && PlatTouch.present();
      var field = PlatTouch.field;
      if (!field) return;
      if (PlatWeb.typing) {
        var r = PlatWeb.canvas.getBoundingClientRect();
        field.style.left = Math.round(r.left + r.width / 2) + 'px';
        field.style.top = Math.round(r.top + r.height / 3) + 'px';
        field.value = '';
        field.focus({ preventScroll: true });
      } else if (document.activeElement === field) {
        field.blur();
        if (PlatWeb.canvas.focus) PlatWeb.canvas.focus({ preventScroll: true });
      }
    },
  },
});
