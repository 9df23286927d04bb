// library.js - the browser side of the web backend, linked into the program
// by emscripten: the page's canvas and its place (on a phone, regions of it:
// the canvas clipped to its main region and a view of each other region),
// its DOM events gathered
// into a queue the backend takes them from (touch.js and gamepad.js add
// theirs; the kinds of event are event_kinds.js's), the waits that yield to the browser, WebAudio
// playback of the program's waves, the page title and the mouse cursor, the
// browser's file picker and downloads. The page itself (site/page.html.in,
// site/page.js) holds the canvas and calls nothing here. The storage of the
// program's files and the locks of its data files are store.js's.
//
// Depends on: the browser's DOM, canvas 2D and WebAudio; emscripten's HEAP
// views, FS and Asyncify.
// Does not: decide anything about keys or windows (the C++ backend does).

mergeInto(LibraryManager.library, {
  $PlatWeb__deps: ['$PlatEventKind'],
  $PlatWeb: {
    canvas: null,
    events: [],        // see listen()
    numLock: true,
    wake: null,        // ends plat_web_wait early
    playing: false,    // the program runs now (the backend says so as it changes)
    panels: false,     // a box or dialog is open (it takes Tab)
    pointer: null,     // the pointer pressed on the canvas
    audio: null,       // the AudioContext, made at the first key or click
    source: null,      // the cue playing now
    buffers: {},       // wave bytes' address -> AudioBuffer
    place: null,       // what plat_web_place was told last, see there
    whole: false,      // with regions: the whole client area shows now
    views: [],         // the other regions' canvases, each with .source [x, y, w, h] of the canvas
    pointerView: null, // the element the pointer was pressed on (the canvas or a view)

    // Keys the program does not get, left to the browser: anything with
    // Ctrl or Meta (find, print, save, bookmarks, history, zoom, tabs; the
    // program has no Ctrl shortcuts), Alt with an arrow or Home (back,
    // forward, home page), the function keys but F10 (the menu bar's), and
    // Tab unless a box or dialog is open.
    browserKey: function(e) {
      if (e.metaKey || e.ctrlKey) return true;
      if (e.altKey && /^Arrow|^Home$/.test(e.code)) return true;
      if (/^F[0-9]+$/.test(e.code) && e.code !== 'F10') return true;
      if (e.code === 'Tab' && !PlatWeb.panels) return true;
      return false;
    },

    // Runs fn as a task of its own at once, without a timer's delay.
    soon: function(fn) {
      if (!PlatWeb.channel) {
        PlatWeb.channel = new MessageChannel();
        PlatWeb.queued = [];
        PlatWeb.channel.port1.onmessage = function() { var f = PlatWeb.queued.shift(); if (f) f(); };
      }
      PlatWeb.queued.push(fn);
      PlatWeb.channel.port2.postMessage(0);
    },

    wakeUp: function() { if (PlatWeb.wake) { var w = PlatWeb.wake; PlatWeb.wake = null; w(); } },

    // The canvas (and the views) where the last place says, for the whole
    // client area or the regions.
    show: function() {
      var f = PlatWeb.place, c = PlatWeb.canvas;
      if (!f || !c) return;
      var regions = !!f[0] && !PlatWeb.whole;
      var box = regions || !f[0] ? f.slice(1, 5) : f.slice(9, 13);
      var s = c.style;
      s.position = 'absolute';
      s.left = box[0] + 'px';
      s.top = box[1] + 'px';
      s.width = box[2] + 'px';
      s.height = box[3] + 'px';
      s.imageRendering = (regions ? f[13] : f[f[0] ? 14 : 13]) ? 'auto' : 'pixelated';
      // Only the main region of the canvas shows, and only there it takes
      // the fingers.
      if (regions && f[7] > 0) {
        var k = box[2] / (c.width || 1);
        s.clipPath = 'inset(' + f[6] * k + 'px ' + (c.width - f[5] - f[7]) * k + 'px ' +
                     (c.height - f[6] - f[8]) * k + 'px ' + f[5] * k + 'px)';
      } else {
        s.clipPath = '';
      }
      PlatWeb.views.forEach(function(v) { v.hidden = !regions || !v.source; });
      if (regions) PlatWeb.drawViews(null);
    },

    // The views whose region meets the canvas rectangle r ([x, y, w, h];
    // null: all) drawn again from the canvas.
    drawViews: function(r) {
      var c = PlatWeb.canvas;
      PlatWeb.views.forEach(function(v) {
        var src = v.source;
        if (v.hidden || !src) return;
        if (r && (r[0] >= src[0] + src[2] || src[0] >= r[0] + r[2] || r[1] >= src[1] + src[3] ||
                  src[1] >= r[1] + r[3])) return;
        var g = v.getContext('2d');
        g.imageSmoothingEnabled = false;
        g.drawImage(c, src[0], src[1], src[2], src[3], 0, 0, v.width, v.height);
      });
    },

    startAudio: function() {
      if (PlatWeb.audio) {
        if (PlatWeb.audio.state === 'suspended') PlatWeb.audio.resume();
        return;
      }
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try { PlatWeb.audio = new Ctx(); } catch (err) { PlatWeb.audio = null; }
    },

    // The canvas pixel under a mouse event, in the canvas's own pixels:
    // through the view it was pressed on when that shows another region.
    pointOf: function(e) {
      var c = PlatWeb.canvas, v = PlatWeb.pointerView;
      var src = v && v !== c && v.source ? v.source : [0, 0, c.width, c.height];
      var r = (v && v.source ? v : c).getBoundingClientRect();
      var x = src[0] + (e.clientX - r.left) * src[2] / (r.width || 1);
      var y = src[1] + (e.clientY - r.top) * src[3] / (r.height || 1);
      return [Math.floor(x), Math.floor(y)];
    },

    // Modifier bits of an event: Shift 1, Ctrl 2, Alt 4, Num Lock 8, Caps Lock 16.
    modsOf: function(e) {
      var m = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      if (typeof e.getModifierState === 'function') {
        PlatWeb.numLock = e.getModifierState('NumLock');
        if (e.getModifierState('CapsLock')) m |= 16;
      }
      return m | (PlatWeb.numLock ? 8 : 0);
    },

    // Buttons held: ours are left 1, middle 2, right 4; the DOM's left 1,
    // right 2, middle 4.
    heldOf: function(b) { return (b & 1) | (b & 4 ? 2 : 0) | (b & 2 ? 4 : 0); },

    // Events queue as [kind, vk, ch, mods, repeat or button, x, y, held],
    // the kinds of PlatEventKind.
    listen: function() {
      var q = PlatWeb.events, Kind = PlatEventKind;
      var wake = PlatWeb.wakeUp;
      var key = function(down) {
        return function(e) {
          if (PlatWeb.browserKey(e)) return;
          // On a touch screen the name's field takes the characters and
          // Backspace typed into it: they reach the program through the
          // field (touch.js), which shows the name as it is.
          if (PlatWeb.typing && e.target && e.target.id === 'plat-entry' && e.key !== 'Enter') return;
          var mods = PlatWeb.modsOf(e);
          var vk = PlatWeb.virtualKey(e.code, e.key, PlatWeb.numLock);
          // A phone's keyboard tells no key while it composes: its text
          // comes through the page's text field (touch.js).
          if (!vk && (e.key === 'Unidentified' || e.key === 'Process' || e.isComposing)) return;
          e.preventDefault();
          PlatWeb.startAudio();
          var single = e.key && e.key.length === 1;
          var ch = single ? e.key.toLowerCase().charCodeAt(0) : 0;
          if (vk) q.push([down ? Kind.KeyDown : Kind.KeyUp, vk, ch, mods, e.repeat ? 1 : 0, 0, 0, 0]);
          var code = single ? e.key.charCodeAt(0) : 0;
          if (down && code >= 32 && (code < 0xD800 || code > 0xDFFF) && !e.ctrlKey && !e.altKey)
            q.push([Kind.Text, 0, code, mods, 0, 0, 0, 0]);
          wake();
        };
      };
      window.addEventListener('keydown', key(true));
      window.addEventListener('keyup', key(false));
      var c = PlatWeb.canvas;
      var buttonOf = function(b) { return b === 0 ? 0 : b === 1 ? 1 : b === 2 ? 2 : -1; };
      // The mouse, a pen or a finger on the canvas, as the mouse: a tap is a
      // click. Other fingers (on the on-screen buttons) are not the mouse.
      var mouse = function(kind) {
        return function(e) {
          var mine = e.pointerId === PlatWeb.pointer;
          if (kind === Kind.ButtonDown) {
            if (PlatWeb.pointer !== null && !mine && e.pointerType !== 'mouse') return;
            e.preventDefault();  // and no mouse events made up after a touch
            PlatWeb.startAudio();
            if (c.focus && !PlatWeb.typing) c.focus();
            PlatWeb.pointer = e.pointerId;
            PlatWeb.pointerView = e.currentTarget;
            var t = e.currentTarget;
            if (t.setPointerCapture) { try { t.setPointerCapture(e.pointerId); } catch (err) {} }
          } else if (kind === Kind.ButtonUp) {
            if (!mine) return;
          } else if (!mine && e.pointerType !== 'mouse') {
            return;
          }
          var b = buttonOf(e.button), p = PlatWeb.pointOf(e);
          if (kind === Kind.ButtonUp && !e.buttons) PlatWeb.pointer = null;
          if (kind !== Kind.Motion && b < 0) return;
          var held = kind === Kind.ButtonUp && e.type === 'pointercancel' ? 0 : PlatWeb.heldOf(e.buttons);
          var last = q.length ? q[q.length - 1] : null;
          // A motion after one not yet taken moves that one on.
          var merge = kind === Kind.Motion && last && last[0] === Kind.Motion;
          if (merge) { last[5] = p[0]; last[6] = p[1]; last[7] = held; }
          else q.push([kind, 0, 0, PlatWeb.modsOf(e), kind === Kind.Motion ? 0 : b, p[0], p[1], held]);
          if (PlatWeb.onTap && kind === Kind.ButtonDown) PlatWeb.onTap();
          wake();
        };
      };
      c.style.touchAction = 'none';
      PlatWeb.press = mouse(Kind.ButtonDown);
      c.addEventListener('pointerdown', PlatWeb.press);
      window.addEventListener('pointerup', mouse(Kind.ButtonUp));
      window.addEventListener('pointercancel', mouse(Kind.ButtonUp));
      window.addEventListener('pointermove', mouse(Kind.Motion));
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // Phones let sound start at a finger's lifting as well as its touch.
      window.addEventListener('pointerup', function() { PlatWeb.startAudio(); }, true);
      window.addEventListener('touchend', function() { PlatWeb.startAudio(); }, true);
      var resized = function() { q.push([Kind.Resize, 0, 0, 0, 0, 0, 0, 0]); wake(); };
      window.addEventListener('resize', resized);
      if (window.screen && screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener('change', resized);
      window.addEventListener('blur', function() { q.push([Kind.Blur, 0, 0, 0, 0, 0, 0, 0]); wake(); });
    },

    // Virtual-key codes from the physical key (code), or from the key's
    // meaning (key) where a keyboard gives no code.
    virtualKey: function(code, key, numLock) {
      var m;
      if ((m = /^Key([A-Z])$/.exec(code))) return m[1].charCodeAt(0);
      if ((m = /^Digit([0-9])$/.exec(code))) return 48 + +m[1];
      if ((m = /^F([0-9]+)$/.exec(code)) && +m[1] >= 1 && +m[1] <= 24) return 111 + +m[1];
      if ((m = /^Numpad([0-9])$/.exec(code))) return PlatWeb.keypad[+m[1]][numLock ? 0 : 1];
      if (code === 'NumpadDecimal') return PlatWeb.keypad[10][numLock ? 0 : 1];
      // The keypad's 5 with Num Lock off, which some keyboards send as the
      // key "Clear" with no code.
      if (key === 'Clear' && (!code || code === 'NumpadClear')) return PlatWeb.keypad[5][1];
      var named = PlatWeb.codes[code];
      if (named) return named;
      if (key && key.length === 1) {
        var ch = key.toUpperCase();
        if (ch >= 'A' && ch <= 'Z') return ch.charCodeAt(0);
        if (ch >= '0' && ch <= '9') return ch.charCodeAt(0);
        if (ch === ' ') return 32;
      }
      return PlatWeb.keys[key] || 0;
    },
    // The keypad's digits 0..9 and its decimal point, each [with Num Lock
    // on, off]: a copy of KeypadKeys in platform/core/keypad.cpp (keypad.h
    // says why 5 stays 101 with Num Lock off); the two change together.
    keypad: [[96, 45], [97, 35], [98, 40], [99, 34], [100, 37], [101, 101], [102, 39], [103, 36],
             [104, 38], [105, 33], [110, 46]],
    codes: {
      Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
      ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20,
      Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
      ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
      NumpadMultiply: 106, NumpadAdd: 107, NumpadSubtract: 109, NumpadDivide: 111,
      NumLock: 144, ScrollLock: 145, Semicolon: 186, Equal: 187, Comma: 188, Minus: 189,
      Period: 190, Slash: 191, Backquote: 192, BracketLeft: 219, Backslash: 220,
      BracketRight: 221, Quote: 222, IntlBackslash: 220,
    },
    keys: {
      Backspace: 8, Tab: 9, Enter: 13, Shift: 16, Control: 17, Alt: 18, Escape: 27,
      PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38,
      ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
    },
  },

  // The room the page gives the picture into out[0..3]: its width and
  // height in CSS pixels, device pixels to the CSS pixel, and 1 where the
  // device has touch (on-screen controls then take part of the room).
  plat_web_room__deps: ['$PlatWeb', '$PlatTouch', '$PlatPads'],
  plat_web_room: function(out) {
    if (!PlatWeb.canvas) {
      PlatWeb.canvas = (Module['canvas'] || document.getElementById('screen'));
      PlatWeb.listen();
      PlatTouch.start();
      PlatPads.start();
    }
    var room = Module['room'] ? Module['room']() : [window.innerWidth, window.innerHeight];
    var v = [room[0], room[1], window.devicePixelRatio || 1, PlatTouch.present() ? 1 : 0];
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = v[i];
  },

  // Whether the device has a touch screen (the page brings its own desktop
  // and on-screen controls then).
  plat_web_touch_screen__deps: ['$PlatTouch'],
  plat_web_touch_screen: function() { return typeof window === 'object' && PlatTouch.present() ? 1 : 0; },

  // The canvas made width x height pixels and put where the backend's fit
  // says, fit[0..count-1] (web_backend.cpp's Layout lists them): the
  // canvas's box (and the part of it shown, with regions), its box while the
  // whole client area shows, the on-screen controls, and the views of the
  // other regions; the on-screen controls laid out with it.
  plat_web_place__deps: ['$PlatWeb', '$PlatTouch'],
  plat_web_place: function(width, height, fit, count) {
    var f = [];
    for (var i = 0; i < count; i++) f.push(HEAPF64[(fit >> 3) + i]);
    var c = PlatWeb.canvas;
    if (c.width !== width) c.width = width;
    if (c.height !== height) c.height = height;
    PlatWeb.place = f;
    var controls = [];
    for (var k = 0; k < 6; k++) controls.push(f.slice(17 + k * 4, 21 + k * 4));
    PlatTouch.place(controls, f[16], !!f[15]);
    // The views of the other regions, made as they are first needed.
    var n = f[0] ? Math.max(0, Math.min(8, f[41] | 0)) : 0;
    while (PlatWeb.views.length < n) {
      var v = document.createElement('canvas');
      v.className = 'plat-view';
      v.setAttribute('aria-hidden', 'true');
      v.style.position = 'absolute';
      v.style.touchAction = 'none';
      v.addEventListener('pointerdown', PlatWeb.press);
      v.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      document.body.appendChild(v);
      PlatWeb.views.push(v);
    }
    var ratio = window.devicePixelRatio || 1;
    PlatWeb.views.forEach(function(v, j) {
      if (j >= n) { v.hidden = true; v.source = null; return; }
      var at = 42 + j * 8;
      v.source = f.slice(at, at + 4);
      var shown = f.slice(at + 4, at + 8);
      var w = Math.max(1, Math.round(shown[2] * ratio)), h = Math.max(1, Math.round(shown[3] * ratio));
      if (v.width !== w) v.width = w;
      if (v.height !== h) v.height = h;
      v.style.left = shown[0] + 'px';
      v.style.top = shown[1] + 'px';
      v.style.width = shown[2] + 'px';
      v.style.height = shown[3] + 'px';
    });
    PlatWeb.show();
  },

  // With regions: the whole client area (1) or the regions (0).
  plat_web_show_whole__deps: ['$PlatWeb'],
  plat_web_show_whole: function(whole) {
    PlatWeb.whole = !!whole;
    PlatWeb.show();
  },

  plat_web_text_entry__deps: ['$PlatTouch'],
  plat_web_text_entry: function(on) { PlatTouch.entry(!!on); },

  plat_web_panels__deps: ['$PlatWeb'],
  plat_web_panels: function(open) { PlatWeb.panels = !!open; },

  // Puts the rectangle (x, y, w, h) of the RGBA picture at `pixels` (the
  // canvas's size) on the canvas.
  plat_web_present__deps: ['$PlatWeb'],
  plat_web_present: function(pixels, x, y, w, h) {
    var c = PlatWeb.canvas;
    if (!c || w <= 0 || h <= 0) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, c.width * c.height * 4);
    var image = new ImageData(bytes, c.width, c.height);
    c.getContext('2d').putImageData(image, 0, 0, x, y, w, h);
    if (PlatWeb.views.length) PlatWeb.drawViews([x, y, w, h]);
    // The page's stand-in for the program's first picture (preview.js)
    // looks whether it is there.
    if (Module['onPresent']) Module['onPresent'](c);
  },

  // The page is told whether the program runs now: a page that comes back
  // from hidden then pauses it, on a touch screen (touch.js).
  plat_web_playing__deps: ['$PlatWeb'],
  plat_web_playing: function(playing) { PlatWeb.playing = !!playing; },

  // A cue that vibrates the phone for `ms`, when the player turned that on.
  plat_web_buzz__deps: ['$PlatSheet'],
  plat_web_buzz: function(ms) { PlatSheet.buzz(ms); },

  // The next DOM event into out[0..7]; 0 when none.
  plat_web_next_event__deps: ['$PlatWeb'],
  plat_web_next_event: function(out) {
    var e = PlatWeb.events.shift();
    if (!e) return 0;
    for (var i = 0; i < 8; i++) HEAP32[(out >> 2) + i] = e[i];
    return 1;
  },

  // Sleeps until an event comes or `ms` pass (asynchronous: the program
  // yields to the browser meanwhile).
  plat_web_wait__deps: ['$PlatWeb'],
  // The browser always runs meanwhile: with events already waiting, for one
  // task's turn.
  plat_web_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var finish = function() { if (done) return; done = true; clearTimeout(t); PlatWeb.wake = null; wakeUp(); };
      var t = setTimeout(finish, ms);
      PlatWeb.wake = finish;
      if (PlatWeb.events.length || ms <= 0) PlatWeb.soon(finish);
    });
  },

  plat_web_now: function() { return performance.now(); },

  plat_web_set_title: function(text) { document.title = UTF8ToString(text); },

  plat_web_set_cursor__deps: ['$PlatWeb'],
  plat_web_set_cursor: function(shape) {
    var names = ['default', 'crosshair', 'text', 'default', 'move', 'nesw-resize', 'ns-resize',
                 'nwse-resize', 'ew-resize', 'default', 'wait'];
    if (PlatWeb.canvas) PlatWeb.canvas.style.cursor = names[shape] || 'default';
  },

  // Plays PCM samples (8-bit unsigned or 16-bit signed, 1 or 2 channels),
  // cutting off the cue still playing. Silent until the page may play.
  plat_web_play__deps: ['$PlatWeb'],
  plat_web_play: function(samples, size, rate, channels, bits) {
    var ctx = PlatWeb.audio;
    if (PlatWeb.source) { try { PlatWeb.source.stop(); } catch (err) {} PlatWeb.source = null; }
    if (!ctx || ctx.state !== 'running' || size <= 0) return;
    var buffer = PlatWeb.buffers[samples];
    if (!buffer) {
      var bytes = bits === 16 ? 2 : 1;
      var frames = Math.floor(size / (bytes * channels));
      if (frames <= 0) return;
      buffer = ctx.createBuffer(channels, frames, rate);
      for (var ch = 0; ch < channels; ch++) {
        var data = buffer.getChannelData(ch);
        for (var i = 0; i < frames; i++) {
          var at = samples + (i * channels + ch) * bytes;
          data[i] = bytes === 2 ? ((HEAPU8[at] | HEAPU8[at + 1] << 8) << 16 >> 16) / 32768
                                : (HEAPU8[at] - 128) / 128;
        }
      }
      PlatWeb.buffers[samples] = buffer;
    }
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(ctx.destination);
    src.start();
    PlatWeb.source = src;
  },

  plat_web_stop_sound__deps: ['$PlatWeb'],
  plat_web_stop_sound: function() {
    if (PlatWeb.source) { try { PlatWeb.source.stop(); } catch (err) {} PlatWeb.source = null; }
  },

  // The browser's file picker (asynchronous): the chosen file is copied
  // into /tmp/opened and its path written to `path`. Returns its length, 0
  // when nothing was chosen or the picker cannot be shown (browsers show it
  // only soon after a key or click).
  plat_web_pick_file: function(path, capacity) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (navigator.userActivation && !navigator.userActivation.isActive) { wakeUp(0); return; }
      // In the page (hidden) until the choice is made, so that it lives on.
      var input = document.createElement('input');
      input.type = 'file';
      input.style.display = 'none';
      document.body.appendChild(input);
      var done = false;
      var finish = function(n) { if (!done) { done = true; input.remove(); wakeUp(n); } };
      input.addEventListener('cancel', function() { finish(0); });
      input.addEventListener('change', function() {
        var f = input.files && input.files[0];
        if (!f) { finish(0); return; }
        f.arrayBuffer().then(function(bytes) {
          var name = '/tmp/opened/' + f.name.replace(/[\/\\]/g, '_');
          if (lengthBytesUTF8(name) + 1 > capacity) { finish(0); return; }
          try { FS.mkdirTree('/tmp/opened'); } catch (err) {}
          FS.writeFile(name, new Uint8Array(bytes));
          stringToUTF8(name, path, capacity);
          finish(lengthBytesUTF8(name));
        }, function() { finish(0); });
      });
      input.click();
    });
  },

  // Once the program closes the file at `path` after writing it, or renames
  // a file it wrote over it (a file replaced whole is written beside its
  // name and renamed), the page offers it as a download.
  plat_web_download_on_close: function(path) {
    var file = UTF8ToString(path);
    try { FS.mkdirTree(file.replace(/\/[^\/]*$/, '')); } catch (err) {}
    if (!Module['downloads']) {
      Module['downloads'] = {};
      var offer = function(name) {
        if (!name || !Module['downloads'][name]) return;
        delete Module['downloads'][name];
        var blob = new Blob([FS.readFile(name)], { type: 'application/octet-stream' });
        var a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = name.replace(/^.*\//, '');
        document.body.appendChild(a);
        a.click();
        setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
      };
      var close = FS.close;
      FS.close = function(stream) {
        var result = close.apply(this, arguments);
        if (stream.flags & 3) offer(stream.path);
        return result;
      };
      var rename = FS.rename;
      FS.rename = function(oldPath, newPath) {
        var result = rename.apply(this, arguments);
        offer(FS.lookupPath(newPath).path);
        return result;
      };
    }
    Module['downloads'][file] = true;
  },
});
