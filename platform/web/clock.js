// clock.js - the program's clock in a page: the page's time less the time
// the page was hidden. Browsers slow a hidden page's timers to a crawl, so a
// game left running there would creep on at random; instead its time stands
// still while the tab is hidden (or the browser minimised), and a player who
// comes back finds it as it was left. Under node the clock is the process's.
//
// Depends on: the Page Visibility API. Does not: stop the program's waits
// (the backend still yields to the browser on the real clock).
mergeInto(LibraryManager.library, {
  $PlatClock: {
    hiddenAt: null,  // when the page was hidden, while it is
    away: 0,         // milliseconds hidden before
    watching: false,
    watch: function() {
      PlatClock.watching = true;
      if (typeof document !== 'object') return;
      var look = function() {
        var now = performance.now();
        if (document.hidden && PlatClock.hiddenAt === null) PlatClock.hiddenAt = now;
        if (!document.hidden && PlatClock.hiddenAt !== null) {
          PlatClock.away += now - PlatClock.hiddenAt;
          PlatClock.hiddenAt = null;
        }
      };
      document.addEventListener('visibilitychange', look);
      look();
    },
  },

  plat_web_play_time__deps: ['$PlatClock'],
  plat_web_play_time: function() {
    if (!PlatClock.watching) PlatClock.watch();
    var now = PlatClock.hiddenAt !== null ? PlatClock.hiddenAt : performance.now();
    return now - PlatClock.away;
  },
});
