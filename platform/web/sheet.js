// sheet.js - the page's own desktop on a touch screen (page_desktop.h), as
// the page shows it, linked into the program beside library.js: the
// window's menu as a sheet of large items over the page, and the message
// box in large controls of the page, each in the look of the drawn desktop.
// The sheet also holds what the page itself offers: vibration for the
// program's cues (off until the player turns it on; kept in the browser's
// storage) and full screen, where the browser has them.
//
// An item chosen queues [Answered, 0, command]; a tap beside the sheet, or
// its Close, [Answered, 0, 0]; the box's OK [Answered, 0, 1]. The backend
// closes what it opened (plat_web_sheet_close), the topmost first.
// Depends on: library.js ($PlatWeb), touch.js ($PlatTouch, whose held
// buttons it lets go), event_kinds.js ($PlatEventKind), the DOM. Does not: know any command, or wait for anything itself.

mergeInto(LibraryManager.library, {
  $PlatSheet__deps: ['$PlatWeb', '$PlatEventKind', '$PlatTouch'],
  $PlatSheet: {
    shown: [],       // the sheets and boxes open, topmost last
    styled: false,
    Kept: 'plat-vibration',  // the storage's key of the vibration setting

    style: function() {
      if (PlatSheet.styled) return;
      PlatSheet.styled = true;
      var raised = 'box-shadow: inset -1px -1px #000, inset 1px 1px #fff, inset -2px -2px #808080,' +
                   ' inset 2px 2px #dfdfdf;';
      var style = document.createElement('style');
      style.textContent =
        '.plat-cover { position: fixed; inset: 0; z-index: 20; display: flex; align-items: center;' +
        ' justify-content: center; background: rgba(0, 0, 0, 0.45); touch-action: none;' +
        ' font: 18px sans-serif; color: #000; }' +
        '.plat-panel { box-sizing: border-box; width: min(440px, 100%); max-height: 100%; overflow-y: auto;' +
        ' overscroll-behavior: contain; touch-action: pan-y; background: #c0c0c0; padding: 4px; ' + raised + ' }' +
        '.plat-panel button { display: block; box-sizing: border-box; width: 100%; min-height: 48px;' +
        ' margin: 0; padding: 8px 16px; border: 0; background: #c0c0c0; color: #000; text-align: left;' +
        ' font: 18px sans-serif; touch-action: manipulation; }' +
        '.plat-panel button.down { background: #000080; color: #fff; }' +
        '.plat-title { background: #000080; color: #fff; font-weight: bold; padding: 8px 12px; margin: 4px 0 0; }' +
        '.plat-group { font-weight: bold; padding: 10px 16px 2px; }' +
        '.plat-panel hr { border: 0; border-top: 1px solid #808080; border-bottom: 1px solid #fff; margin: 6px 4px; }' +
        '.plat-panel button[role=switch]::after { content: "Off"; float: right; color: #404040; }' +
        '.plat-panel button[role=switch][aria-checked=true]::after { content: "On"; }' +
        '.plat-box { box-sizing: border-box; width: min(440px, calc(100% - 16px)); max-height: 100%;' +
        ' overflow-y: auto; background: #c0c0c0; ' + raised + ' padding: 3px; }' +
        '.plat-box .plat-title { margin: 0; }' +
        '.plat-box-body { display: flex; gap: 14px; align-items: flex-start; padding: 16px 14px;' +
        ' white-space: pre-wrap; overflow-wrap: anywhere; line-height: 1.35; }' +
        '.plat-icon { flex: none; width: 40px; height: 40px; border-radius: 50%; display: flex;' +
        ' align-items: center; justify-content: center; font: bold 26px sans-serif; color: #fff; }' +
        '.plat-icon.error { background: #f00; } .plat-icon.information { background: #fff; color: #00f;' +
        ' box-shadow: 0 0 0 1px #404040; } .plat-icon.warning { background: #ff0; color: #000; border-radius: 4px; }' +
        '.plat-box button { display: block; min-width: 120px; min-height: 48px; margin: 0 auto 12px;' +
        ' border: 0; background: #c0c0c0; color: #000; font: bold 18px sans-serif; ' + raised +
        ' outline: 1px solid #000; touch-action: manipulation; }';
      document.head.appendChild(style);
    },

    answer: function(cover, value) {
      if (cover.answered || !cover.armed) return;
      cover.answered = true;
      PlatWeb.events.push([PlatEventKind.Answered, 0, value, 0, 0, 0, 0, 0]);
      PlatWeb.wakeUp();
    },

    // A cover over the page holding `panel`; a tap on the cover beside the
    // panel answers `beside` (null: nothing).
    cover: function(panel, beside) {
      PlatSheet.style();
      var cover = document.createElement('div');
      cover.className = 'plat-cover';
      cover.appendChild(panel);
      // Only a press made on it counts: the lifting of the finger whose
      // press opened it (on the menu's button) comes as a click on what
      // now lies under it.
      cover.armed = false;
      cover.addEventListener('pointerdown', function(e) {
        cover.armed = true;
        if (e.target === cover) e.preventDefault();
        // The item under the finger lit while it is down, as the drawn
        // menu lights the item under the mouse.
        var item = e.target.closest && e.target.closest('.plat-panel button');
        if (item) item.classList.add('down');
      }, true);
      var unlit = function() {
        var lit = cover.querySelectorAll('button.down');
        for (var i = 0; i < lit.length; i++) lit[i].classList.remove('down');
      };
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(n) { cover.addEventListener(n, unlit, true); });
      cover.addEventListener('keydown', function() { cover.armed = true; }, true);
      cover.addEventListener('click', function(e) {
        if (e.target === cover && beside !== null) PlatSheet.answer(cover, beside);
      });
      cover.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      PlatTouch.releaseAll();
      document.body.appendChild(cover);
      PlatSheet.shown.push(cover);
      return cover;
    },

    // A text of the menu as it reads: "&&" an ampersand, "&x" the mnemonic x.
    plain: function(text) { return text.replace(/&(.)/g, '$1'); },

    // The menu's sheet from the backend's lines (page_desktop.cpp's Encode):
    // the bar's titles as headings, each popup's items below it, a deeper
    // popup as a group of its own; then the page's own items.
    menu: function(encoded) {
      var panel = document.createElement('div');
      panel.className = 'plat-panel';
      panel.setAttribute('role', 'menu');
      panel.setAttribute('aria-label', 'Menu');
      var cover = PlatSheet.cover(panel, 0);
      cover.id = 'plat-sheet';
      encoded.split('\x1e').forEach(function(line) {
        var f = line.split('\x1f');
        if (f.length < 4) return;
        var depth = Math.max(0, Math.min(8, f[0] | 0)), command = f[1] | 0, kind = f[2];
        var text = PlatSheet.plain(f.slice(3).join(''));
        var el;
        if (kind === 's') {
          el = document.createElement('hr');
        } else if (kind === 'p') {
          el = document.createElement('div');
          el.className = depth ? 'plat-group' : 'plat-title';
          el.textContent = text;
          if (depth > 1) el.style.paddingLeft = (16 * depth) + 'px';
        } else {
          el = document.createElement('button');
          el.type = 'button';
          el.setAttribute('role', 'menuitem');
          el.textContent = text;
          el.dataset.command = String(command);
          el.style.paddingLeft = (16 * Math.max(1, depth)) + 'px';
          el.addEventListener('click', function() { PlatSheet.answer(cover, command); });
        }
        panel.appendChild(el);
      });
      panel.appendChild(document.createElement('hr'));
      if (typeof navigator.vibrate === 'function') {
        var buzz = document.createElement('button');
        buzz.type = 'button';
        buzz.id = 'plat-vibration';
        buzz.setAttribute('role', 'switch');
        buzz.textContent = 'Vibration';
        buzz.setAttribute('aria-checked', String(PlatSheet.vibration()));
        buzz.addEventListener('click', function() {
          var on = !PlatSheet.vibration();
          try { localStorage.setItem(PlatSheet.Kept, on ? 'on' : 'off'); } catch (err) {}
          buzz.setAttribute('aria-checked', String(PlatSheet.vibration()));
          if (on) PlatSheet.buzz(30);
        });
        panel.appendChild(buzz);
      }
      var root = document.documentElement;
      if (document.fullscreenEnabled && root.requestFullscreen) {
        var full = document.createElement('button');
        full.type = 'button';
        full.id = 'plat-fullscreen';
        full.textContent = 'Full screen';
        full.setAttribute('aria-pressed', String(!!document.fullscreenElement));
        full.addEventListener('click', function() {
          var done = document.fullscreenElement ? document.exitFullscreen() : root.requestFullscreen({ navigationUI: 'hide' });
          if (done && done.catch) done.catch(function() {});
          PlatSheet.answer(cover, 0);
        });
        panel.appendChild(full);
      }
      var close = document.createElement('button');
      close.type = 'button';
      close.id = 'plat-sheet-close';
      close.textContent = 'Close';
      close.addEventListener('click', function() { PlatSheet.answer(cover, 0); });
      panel.appendChild(close);
    },

    // The message box: its caption over the icon and the text, and OK.
    box: function(text, caption, icon) {
      var panel = document.createElement('div');
      panel.className = 'plat-box';
      panel.setAttribute('role', 'alertdialog');
      panel.setAttribute('aria-label', caption);
      var cover = PlatSheet.cover(panel, null);
      cover.classList.add('plat-box-cover');
      var title = document.createElement('div');
      title.className = 'plat-title';
      title.textContent = caption;
      var body = document.createElement('div');
      body.className = 'plat-box-body';
      var kinds = [null, ['error', '\u00D7'], ['warning', '!'], ['information', 'i']];
      var kind = kinds[icon] || null;
      if (kind) {
        var mark = document.createElement('div');
        mark.className = 'plat-icon ' + kind[0];
        mark.textContent = kind[1];
        mark.setAttribute('aria-hidden', 'true');
        body.appendChild(mark);
      }
      var words = document.createElement('div');
      words.className = 'plat-box-text';
      words.textContent = text;
      body.appendChild(words);
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      ok.addEventListener('click', function() { PlatSheet.answer(cover, 1); });
      panel.appendChild(title);
      panel.appendChild(body);
      panel.appendChild(ok);
      ok.focus({ preventScroll: true });
    },

    close: function() {
      var cover = PlatSheet.shown.pop();
      if (cover) cover.remove();
      if (!PlatSheet.shown.length && PlatWeb.canvas && PlatWeb.canvas.focus && !PlatWeb.typing)
        PlatWeb.canvas.focus({ preventScroll: true });
    },

    vibration: function() {
      try { return localStorage.getItem(PlatSheet.Kept) === 'on'; } catch (err) { return false; }
    },
    buzz: function(ms) {
      if (!PlatSheet.vibration() || typeof navigator.vibrate !== 'function') return;
      try { navigator.vibrate(ms); } catch (err) {}
    },
  },

  plat_web_sheet_menu__deps: ['$PlatSheet'],
  plat_web_sheet_menu: function(lines) { PlatSheet.menu(UTF8ToString(lines)); },

  plat_web_sheet_box__deps: ['$PlatSheet'],
  plat_web_sheet_box: function(text, caption, icon) {
    PlatSheet.box(UTF8ToString(text), UTF8ToString(caption), icon);
  },

  plat_web_sheet_close__deps: ['$PlatSheet'],
  plat_web_sheet_close: function() { PlatSheet.close(); },
});
