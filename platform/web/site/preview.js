// preview.js - the picture a page shows in its program's place while the
// program loads: the program's first picture of its window's client area
// (#preview, the page's PREVIEW), sent before the program and shown where
// the window will show it, until the program has put a picture of its own
// on the canvas. On a slow link the player sees the program's first screen
// long before its code has come.
//
// The place is the backend's fit of the program's window into the page's
// room (picture_fit.h, region_fit.h), kept here in its few lines: the
// largest whole factor of device pixels that fits (or the share of one kept
// sharp, or smoothed under one), centred; below the window's menu bar
// (data-bar, in the program's pixels: an empty bar shows there) where the
// page draws the window's frame; beside or above the on-screen controls on a
// touch screen. An upright phone's arrangement of regions may show the
// whole client area a little lower than this; the program moves it there
// when it starts.
//
// Loaded after page.js, before loader.js. Sets Module.previewed, a promise
// resolved once the picture has come and is placed, or cannot come (the
// loader waits for it before it downloads the program, so that the picture
// has the link to itself), and Module.onPresent (called by the program's
// backend after each picture it puts on the canvas), which takes the preview
// away once the program shows its own.
(function() {
  var img = document.getElementById('preview');
  if (!img) return;
  // picture_fit.h's constants.
  var Cap = 16, WholeShare = 0.9, MinTarget = 44, MinButton = 48, MaxButton = 88;
  var clamp = function(v, lo, hi) { return Math.min(Math.max(v, lo), hi); };

  function touch() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
           'ontouchstart' in window || (navigator.maxTouchPoints || 0) > 0;
  }

  // Device pixels a picture pixel is shown at for the largest fit `fit`.
  function shownFor(fit) {
    fit = Math.min(fit, Cap);
    var whole = Math.floor(fit);
    return whole >= 1 && whole >= WholeShare * fit ? whole : Math.max(fit, 0);
  }

  // The centred box of a picture pw x ph in the area [x, y, w, h] of the
  // room, with the factor it is shown at.
  function centred(pw, ph, area, ratio) {
    var shown = shownFor(Math.min(area[2] * ratio / pw, area[3] * ratio / ph));
    var snap = function(v) { return Math.round(v * ratio) / ratio; };
    var sw = pw * shown / ratio, sh = ph * shown / ratio;
    return { x: snap(area[0] + (area[2] - sw) / 2), y: snap(area[1] + (area[3] - sh) / 2), width: sw, height: sh,
             shown: shown };
  }

  // Where the whole client area shows with the on-screen controls: the
  // plain fit beside or above the controls' groups, or on a phone (upright,
  // or where that fit comes out under a CSS pixel a pixel) between the
  // arrangement's menu row and its keys' strip (region_fit.h; taken here
  // with the menu's row at the top, where the regions may put it lower).
  function withControls(pw, ph, w, h, ratio) {
    var portrait = h > w, Margin = 8, Gap = 8;
    var b = clamp(Math.min(w, h) / 5, MinButton, MaxButton);
    if (portrait) b = Math.min(b, (w - MinTarget) / 5);
    var group = function(k) { return { margin: k / 4, width: 2 * k + k / 8, height: k + k / 8 + Math.max(k / 2, MinTarget) }; };
    var g = group(b);
    var plain = portrait ? [0, 0, w, Math.max(0, h - g.height - 2 * g.margin)]
                         : [g.width + 2 * g.margin, 0, Math.max(0, w - 2 * (g.width + 2 * g.margin)), h];
    var box = centred(pw, ph, plain, ratio);
    if (!portrait && box.shown / ratio >= 1) return box;
    if (portrait) {
      var key = Math.min(72, (w - 2 * Margin - 4 * Gap - MinTarget) / 4);
      if (key < MinTarget) return box;
      var top = Margin + MinTarget + Gap;
      return centred(pw, ph, [Margin, top, w - 2 * Margin, Math.max(0, h - key - 2 * Margin - top)], ratio);
    }
    var side = group(clamp(Math.min(w, h) / 7.5, MinTarget, 72)), column = side.width + 2 * side.margin;
    return centred(pw, ph, [column, Margin, Math.max(0, w - 2 * column), Math.max(0, h - 2 * Margin)], ratio);
  }

  function place() {
    if (!img.naturalWidth) return;
    var room = Module.room ? Module.room() : [window.innerWidth, window.innerHeight];
    var w = room[0], h = room[1], ratio = window.devicePixelRatio || 1;
    var pw = img.naturalWidth, ph = img.naturalHeight, box, bar = 0;
    if (touch()) {
      box = withControls(pw, ph, w, h, ratio);
    } else {
      // The window's frame: its menu bar above the client area.
      var own = Number(img.getAttribute('data-bar')) || 0;
      box = centred(pw, ph + own, [0, 0, w, h], ratio);
      bar = own * box.shown / ratio;
    }
    var s = img.style;
    s.left = box.x + 'px';
    s.top = box.y + bar + 'px';
    s.width = box.width + 'px';
    s.height = box.height - bar + 'px';
    s.imageRendering = box.shown === Math.floor(box.shown) ? 'pixelated' : 'auto';
    // The empty bar where the window's menu bar will be.
    s.borderTop = bar ? bar + 'px solid #c0c0c0' : '';
    s.marginTop = bar ? -bar + 'px' : '';
    img.classList.add('placed');
  }

  Module.previewed = new Promise(function(resolve) {
    var lost = function() { img.remove(); resolve(); };
    var shown = function() { place(); resolve(); };
    if (img.complete) { if (img.naturalWidth) shown(); else lost(); return; }
    img.addEventListener('load', shown);
    img.addEventListener('error', lost);
  });
  window.addEventListener('resize', place);

  // The program's canvas after each of its pictures, until the preview has
  // gone: it goes once the canvas's client area shows the preview's picture
  // (at sample points; a program first clears its window, then draws), or
  // in any case some pictures or seconds after the program's first, should
  // the program start with another.
  var Samples = 2000, PatientPictures = 60, PatientMs = 10000;
  var samples = null, since = 0, pictures = 0;
  function sampled() {
    var w = img.naturalWidth, h = img.naturalHeight, c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    var d = g.getImageData(0, 0, w, h).data, out = [];
    for (var i = 0; i < Samples; i++) {
      var x = (i * 7919) % w, y = (i * 104729) % h, at = (y * w + x) * 4;
      out.push([x, y, d[at], d[at + 1], d[at + 2]]);
    }
    return out;
  }
  function same(canvas) {
    var w = img.naturalWidth, h = img.naturalHeight, k = Math.round(canvas.width / w);
    var bar = canvas.height - h * k;
    if (!k || canvas.width !== w * k || bar < 0) return false;
    samples = samples || sampled();
    var d = canvas.getContext('2d').getImageData(0, bar, canvas.width, h * k).data;
    return samples.every(function(p) {
      var at = (p[1] * k * canvas.width + p[0] * k) * 4;
      return d[at] === p[2] && d[at + 1] === p[3] && d[at + 2] === p[4];
    });
  }
  Module.onPresent = function(canvas) {
    var now = performance.now();
    since = since || now;
    if (img.naturalWidth && !same(canvas) && ++pictures < PatientPictures && now - since < PatientMs) return;
    Module.onPresent = null;
    window.removeEventListener('resize', place);
    img.remove();
  };
})();
