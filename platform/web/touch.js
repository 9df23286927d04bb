// touch.js - the page's on-screen controls and name entry, linked into the
// program beside library.js: on a device with touch, buttons for left,
// right, turn, drop and pause beside the picture (or below it, upright),
// and the button of the page's menu, drawn like the desktop's raised
// buttons; and, while the program takes typed characters, a bar at the top
// of the page with a large text field, whose focus brings up a phone's
// keyboard, and its OK.
//
// A button stands for a key: pressed, it queues [ScreenKey, button, key, 1]
// for the backend, which holds and repeats the key as a controller's button
// (controller.h); released, [ScreenKey, button, key, 0]. Drop's and pause's
// press is one key press however long it is held ([ScreenKey, button, key,
// 1, 1]): a held drop drops one piece, a held pause pauses once. Each finger is its own, so one holds left while
// another taps turn. The menu's button queues [MenuAsked]. The text field's
// characters queue as [Typed, 0, character] (8: Backspace, 13: its OK);
// Enter and the keyboard's other keys come as keys. A page that comes back
// from hidden while the program runs (the backend says so) queues
// [Returned]. Depends on: library.js ($PlatWeb), event_kinds.js
// ($PlatEventKind). Does not: decide where anything goes (the backend's fit
// does) or what a key means.

mergeInto(LibraryManager.library, {
  $PlatTouch__deps: ['$PlatWeb', '$PlatEventKind'],
  $PlatTouch: {
    // Each button: the key it stands for (0: the menu's), its label, and
    // whether its press is one key press however long it is held.
    buttons: [
      { name: 'left', key: 37, label: '\u25C0' },
      { name: 'right', key: 39, label: '\u25B6' },
      { name: 'pause', key: 80, label: 'Pause', once: true },
      { name: 'turn', key: 38, label: '\u21BB' },
      { name: 'drop', key: 40, label: '\u25BC', once: true },
      { name: 'menu', key: 0, label: '\u2630', aria: 'Menu' },
    ],
    made: false,
    field: null,
    bar: null,
    typed: '',  // what the text field holds of the name, as the program was given it
    typing: false,

    present: function() {
      return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
             'ontouchstart' in window || (navigator.maxTouchPoints || 0) > 0;
    },

    start: function() {
      var style = document.createElement('style');
      var raised = 'box-shadow: inset -1px -1px #000, inset 1px 1px #fff, inset -2px -2px #808080,' +
                   ' inset 2px 2px #dfdfdf;';
      style.textContent =
        '.plat-touch { position: absolute; box-sizing: border-box; margin: 0; padding: 0;' +
        ' background: #c0c0c0; color: #000; font: bold 16px sans-serif; display: flex;' +
        ' align-items: center; justify-content: center; touch-action: none; user-select: none;' +
        ' -webkit-user-select: none; -webkit-touch-callout: none; border: 0; ' + raised + ' }' +
        '.plat-touch.down { box-shadow: inset 1px 1px #000, inset -1px -1px #fff, inset 2px 2px #808080,' +
        ' inset -2px -2px #dfdfdf; padding: 2px 0 0 2px; }' +
        '#plat-entry-bar { position: fixed; left: 0; right: 0; top: 0; z-index: 10; display: flex; gap: 8px;' +
        ' align-items: center; box-sizing: border-box; padding: 8px; background: #c0c0c0; ' + raised +
        ' font: bold 18px sans-serif; color: #000; }' +
        '#plat-entry-bar[hidden] { display: none; }' +
        '#plat-entry { flex: 1; min-width: 0; height: 48px; box-sizing: border-box; padding: 0 8px;' +
        ' font: 20px sans-serif; border: 2px inset #808080; background: #fff; color: #000; }' +
        '#plat-entry-bar button { min-width: 72px; height: 48px; font: bold 18px sans-serif; color: #000;' +
        ' background: #c0c0c0; border: 0; ' + raised + ' }';
      document.head.appendChild(style);
      var bar = document.createElement('div');
      bar.id = 'plat-entry-bar';
      bar.hidden = true;
      var label = document.createElement('label');
      label.textContent = 'Name';
      label.htmlFor = 'plat-entry';
      var field = document.createElement('input');
      field.id = 'plat-entry';
      field.type = 'text';
      field.autocomplete = 'off';
      field.setAttribute('autocapitalize', 'words');
      field.setAttribute('autocorrect', 'off');
      field.setAttribute('enterkeyhint', 'done');
      field.spellcheck = false;
      field.tabIndex = -1;
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      bar.appendChild(label);
      bar.appendChild(field);
      bar.appendChild(ok);
      document.body.appendChild(bar);
      PlatTouch.field = field;
      PlatTouch.bar = bar;
      var q = PlatWeb.events;
      var type = function(ch) { q.push([PlatEventKind.Typed, 0, ch, 0, 0, 0, 0, 0]); };
      // What the field holds now against what the program was given: the
      // characters after the common start taken back, the new ones typed.
      field.addEventListener('input', function() {
        var was = PlatTouch.typed, now = field.value, same = 0;
        while (same < was.length && same < now.length && was[same] === now[same]) same++;
        for (var i = was.length; i > same; i--) type(8);
        for (var j = same; j < now.length; j++) type(now.charCodeAt(j));
        PlatTouch.typed = now;
        PlatWeb.wakeUp();
      });
      // A Backspace in an empty field still reaches the program.
      field.addEventListener('beforeinput', function(e) {
        if (/^delete/.test(e.inputType) && !field.value) {
          e.preventDefault();
          type(8);
          PlatWeb.wakeUp();
        }
      });
      ok.addEventListener('pointerdown', function(e) { e.preventDefault(); });
      ok.addEventListener('click', function() {
        PlatWeb.startAudio();
        type(13);
        PlatWeb.wakeUp();
      });
      // A tap on the picture while a name is asked for brings the keyboard
      // back (phones open it only for a touch).
      PlatWeb.onTap = function() { if (PlatTouch.typing && PlatTouch.present()) field.focus(); };
      window.addEventListener('blur', function() { PlatTouch.releaseAll(); });
      // Back from hidden (another app, the lock screen) while the program
      // runs: the backend pauses it.
      var away = false;
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') { away = true; return; }
        if (!away) return;
        away = false;
        if (!PlatWeb.playing || !PlatTouch.present()) return;
        q.push([PlatEventKind.Returned, 0, 0, 0, 0, 0, 0, 0]);
        PlatWeb.wakeUp();
      });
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
        el.setAttribute('aria-label', b.aria || b.name);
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
          if (b.key) q.push([PlatEventKind.ScreenKey, index + 1, b.key, 1, b.once ? 1 : 0, 0, 0, 0]);
          else q.push([PlatEventKind.MenuAsked, 0, 0, 0, 0, 0, 0, 0]);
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
      if (b.key && !b.once) PlatWeb.events.push([PlatEventKind.ScreenKey, index + 1, b.key, 0, 0, 0, 0, 0]);
      PlatWeb.wakeUp();
    },
    releaseAll: function() {
      if (PlatTouch.made) PlatTouch.buttons.forEach(function(b, i) { PlatTouch.release(b, i); });
    },

    // Each button's rectangle [x, y, width, height] in CSS pixels, in the
    // order of `buttons` (width 0: not shown), and a key button's side.
    place: function(rects, side, upright) {
      var shown = rects.some(function(r) { return r[2] > 0; });
      if (shown && !PlatTouch.made) PlatTouch.make();
      if (!PlatTouch.made) return;
      PlatTouch.buttons.forEach(function(b, i) {
        var s = b.el.style, r = rects[i] || [0, 0, 0, 0];
        if (!(r[2] > 0)) { PlatTouch.release(b, i); s.display = 'none'; return; }
        s.display = 'flex';
        s.left = r[0] + 'px';
        s.top = r[1] + 'px';
        s.width = r[2] + 'px';
        s.height = r[3] + 'px';
        // A word fits its width (about 0.6 of the font's size a letter).
        var text = b.label.length > 1 ? Math.min(0.45 * Math.min(r[3], side), 0.8 * r[2] / (0.6 * b.label.length))
                                      : 0.4 * Math.min(r[2], r[3]);
        s.fontSize = Math.max(14, Math.round(text)) + 'px';
      });
      PlatTouch.upright = upright;
    },

    // While the program takes typed characters, on a device with touch the
    // name's bar shows with its field focused (its keyboard comes up);
    // after, the bar goes, and the focus goes back to the canvas and the
    // keyboard away.
    entry: function(on) {
      PlatTouch.typing = on;
      PlatWeb.typing = on && PlatTouch.present();
      var field = PlatTouch.field;
      if (!field) return;
      if (PlatWeb.typing) {
        field.value = '';
        PlatTouch.typed = '';
        PlatTouch.bar.hidden = false;
        field.focus({ preventScroll: true });
      } else {
        PlatTouch.bar.hidden = true;
        if (document.activeElement === field) {
          field.blur();
          if (PlatWeb.canvas.focus) PlatWeb.canvas.focus({ preventScroll: true });
        }
      }
    },
  },
});
