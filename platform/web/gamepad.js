// gamepad.js - controllers through the browser's Gamepad API, linked into
// the program beside library.js: the pads are read every frame's time and
// what changed is queued for the backend, which plays it through the
// program's controller map as the desktop does (controller.h):
// [PadKey, pad, button, down] with the buttons in controller.h's order,
// [PadAxes, pad, x, y] for the left stick (-32768..32767), [PadGone, pad]
// when a pad goes. Pads of the browser's standard mapping only: another
// mapping's numbers mean nothing certain. Depends on: library.js ($PlatWeb),
// event_kinds.js ($PlatEventKind). Does not: know any key.

mergeInto(LibraryManager.library, {
  $PlatPads__deps: ['$PlatWeb', '$PlatEventKind'],
  $PlatPads: {
    // The standard mapping's button for A, B, X, Y, Back, Start, the left
    // and right shoulders, and the D-pad's up, down, left and right.
    order: [0, 1, 2, 3, 8, 9, 4, 5, 12, 13, 14, 15],
    seen: {},  // pad index -> { buttons: [...], x, y }

    start: function() {
      if (!navigator.getGamepads) return;
      setInterval(PlatPads.poll, 16);
    },

    poll: function() {
      var pads;
      try { pads = navigator.getGamepads() || []; } catch (err) { return; }
      var q = PlatWeb.events, moved = false, here = {};
      for (var i = 0; i < pads.length; i++) {
        var p = pads[i];
        if (!p || p.connected === false || p.mapping !== 'standard') continue;
        var n = typeof p.index === 'number' ? p.index : i;
        here[n] = true;
        var was = PlatPads.seen[n] || (PlatPads.seen[n] = { buttons: [], x: 0, y: 0 });
        for (var b = 0; b < PlatPads.order.length; b++) {
          var button = p.buttons && p.buttons[PlatPads.order[b]];
          var down = !!button && (button.pressed || button.value > 0.5);
          if (down === !!was.buttons[b]) continue;
          was.buttons[b] = down;
          q.push([PlatEventKind.PadKey, n, b, down ? 1 : 0, 0, 0, 0, 0]);
          moved = true;
        }
        var axis = function(v) { return Math.max(-32768, Math.min(32767, Math.round((+v || 0) * 32767))); };
        var x = axis(p.axes && p.axes[0]), y = axis(p.axes && p.axes[1]);
        if (x !== was.x || y !== was.y) {
          was.x = x;
          was.y = y;
          q.push([PlatEventKind.PadAxes, n, x, y, 0, 0, 0, 0]);
          moved = true;
        }
      }
      for (var k in PlatPads.seen) {
        if (here[k]) continue;
        delete PlatPads.seen[k];
        q.push([PlatEventKind.PadGone, +k, 0, 0, 0, 0, 0, 0]);
        moved = true;
      }
      if (moved) PlatWeb.wakeUp();
    },
  },
});
