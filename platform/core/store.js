// store.js - the program's files in the browser's storage and the locks of
// its data files, linked into the program beside library.js, in both places
// a WebAssembly build runs (PlatStore). The core's update lock of a data
// file (core/update_lock_wasm.cpp) calls plat_web_lock_file,
// plat_web_unlock_file, plat_web_load_file and plat_web_store_file; pre.js
// starts the storage and marks the files the program writes.
//
// Depends on: the browser's IndexedDB and Web Locks; node's fs under node;
// emscripten's FS and Asyncify. Does not: pick, open or offer files to the
// person (library.js), or decide when a file is replaced (the C++ side).

mergeInto(LibraryManager.library, {
  // The program's working folder in a page lives in memory and is kept in
  // the browser's IndexedDB, one record a file: database the folder's path,
  // store FILE_DATA, key the file's path, value {timestamp, mode, contents}
  // (the layout of emscripten's IDBFS, so that what earlier versions of the
  // page stored is found). A data file that the program replaces is stored
  // before the replacement counts as done, and its failure (a full storage)
  // is the replacement's; other files written there are stored at the next
  // turn of the page. Every request of the storage ends in an answer: a
  // storage that is missing, blocked or full never leaves a wait open.
  //
  // The locks of data files: the page's Web Locks, shared by the tabs of the
  // site; under node a lock file beside the file (.NAME.lock, made whole by
  // a link and naming its process), shared by the copies that use the
  // folder, and taken over when its process has ended.
  $PlatStore: {
    home: null,    // the folder kept, or null: nothing is stored
    db: null,
    stored: {},    // path -> true: the storage has a record of it
    dirty: {},     // path -> true: to be stored (or its record removed) at the next turn
    due: false,
    held: {},      // path -> what lets the page's lock of that file go
    placing: false,  // a stored record is being put in place: no file is written by the program

    under: function(path) { return !!PlatStore.home && !!path && path.indexOf(PlatStore.home + '/') === 0; },

    // Opens the storage of `home` and reads its files in; done(true) when
    // it is kept, done(false) when the page has no storage to keep it in.
    start: function(home, done) {
      var answered = false;
      var answer = function(kept) {
        if (answered) return;
        answered = true;
        if (kept) PlatStore.home = home;
        done(kept);
      };
      var idb = typeof indexedDB === 'object' && indexedDB ? indexedDB : null;
      if (!idb) { answer(false); return; }
      var req;
      try { req = idb.open(home, 21); } catch (err) { answer(false); return; }
      if (!req) { answer(false); return; }
      req.onupgradeneeded = function() {
        try {
          var db = req.result, files;
          if (db.objectStoreNames.contains('FILE_DATA')) files = req.transaction.objectStore('FILE_DATA');
          else files = db.createObjectStore('FILE_DATA');
          if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
        } catch (err) { answer(false); }
      };
      req.onerror = function(e) { if (e && e.preventDefault) e.preventDefault(); answer(false); };
      req.onsuccess = function() {
        if (answered) { req.result.close(); return; }
        PlatStore.db = req.result;
        PlatStore.db.onversionchange = function() { PlatStore.db.close(); };
        PlatStore.home = home;
        PlatStore.readAll(function(err) {
          if (err) { PlatStore.home = null; answer(false); } else answer(true);
        });
      };
    },

    // A transaction on the files' store; done(err) once, when it has ended.
    transaction: function(mode, use, done) {
      var ended = false;
      var end = function(err) { if (!ended) { ended = true; done(err || null); } };
      var t;
      try {
        t = PlatStore.db.transaction(['FILE_DATA'], mode);
        use(t.objectStore('FILE_DATA'), end);
      } catch (err) { end(err); return; }
      t.oncomplete = function() { end(null); };
      t.onerror = function(e) { if (e && e.preventDefault) e.preventDefault(); end(t.error || 'error'); };
      t.onabort = function() { end(t.error || 'aborted'); };
    },

    // The record of a file into the program's files.
    place: function(path, entry) {
      PlatStore.placing = true;
      try {
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path, entry.mode);
        } else {
          FS.mkdirTree(path.replace(/\/[^\/]*$/, ''));
          FS.writeFile(path, entry.contents, { canOwn: true });
          FS.chmod(path, entry.mode);
        }
        FS.utime(path, entry.timestamp, entry.timestamp);
        PlatStore.stored[path] = true;
      } finally {
        PlatStore.placing = false;
      }
    },

    readAll: function(done) {
      PlatStore.transaction('readonly', function(files, end) {
        files.openCursor().onsuccess = function(e) {
          var cursor = e.target.result;
          if (!cursor) return;
          try { PlatStore.place(cursor.key, cursor.value); } catch (err) { end(err); return; }
          cursor.continue();
        };
      }, done);
    },

    // The stored record of `path`, when it differs from the program's file,
    // in place of it.
    load: function(path, done) {
      if (!PlatStore.under(path)) { done(); return; }
      var entry = null;
      PlatStore.transaction('readonly', function(files) {
        files.get(path).onsuccess = function(e) { entry = e.target.result || null; };
      }, function() {
        if (entry) {
          var now = null;
          try { now = FS.stat(path); } catch (err) {}
          if (!now || now.mtime.getTime() !== entry.timestamp.getTime()) {
            try { PlatStore.place(path, entry); } catch (err) {}
          }
        }
        done();
      });
    },

    // The program's files at `paths` stored (records of missing ones
    // removed); done(err).
    store: function(paths, done) {
      if (!PlatStore.home || !paths.length) { done(null); return; }
      var gone = [];
      PlatStore.transaction('readwrite', function(files) {
        paths.forEach(function(path) {
          var st = null;
          try { st = FS.stat(path); } catch (err) {}
          if (!st) {
            if (PlatStore.stored[path]) { files.delete(path); gone.push(path); }
            return;
          }
          var entry = { timestamp: st.mtime, mode: st.mode };
          if (FS.isFile(st.mode)) entry.contents = FS.readFile(path);
          else if (!FS.isDir(st.mode)) return;
          files.put(entry, path);
        });
      }, function(err) {
        if (!err) {
          paths.forEach(function(path) { PlatStore.stored[path] = true; });
          gone.forEach(function(path) { delete PlatStore.stored[path]; });
        }
        done(err);
      });
    },

    // A file of the folder written, renamed or removed by other means than a
    // replacement: stored at the next turn of the page.
    mark: function(path) {
      if (PlatStore.placing || !PlatStore.under(path)) return;
      PlatStore.dirty[path] = true;
      if (PlatStore.due) return;
      PlatStore.due = true;
      setTimeout(function() { PlatStore.flush(function(err) { if (err) console.warn('storage: ' + err); }); }, 0);
    },
    flush: function(done) {
      PlatStore.due = false;
      var paths = Object.keys(PlatStore.dirty);
      PlatStore.dirty = {};
      PlatStore.store(paths, done);
    },

    alive: function(pid) {
      if (!(pid > 0)) return false;
      try { process.kill(pid, 0); return true; } catch (err) { return err.code === 'EPERM'; }
    },
    lockFileOf: function(path) { return path.replace(/[^\/]*$/, function(name) { return '.' + name + '.lock'; }); },

    lockUnderNode: function(path, waitMs) {
      var fs = require('fs');
      var lock = PlatStore.lockFileOf(path), mine = lock + '.' + process.pid;
      try { fs.writeFileSync(mine, String(process.pid)); } catch (err) { return -1; }
      var pause = new Int32Array(new SharedArrayBuffer(4));
      var end = Date.now() + waitMs;
      try {
        for (;;) {
          try { fs.linkSync(mine, lock); return 1; } catch (err) { if (err.code !== 'EEXIST') return -1; }
          var holder;
          try { holder = parseInt(fs.readFileSync(lock, 'utf8'), 10); } catch (err) { continue; }
          if (!PlatStore.alive(holder)) {
            try { fs.unlinkSync(lock); } catch (err) {}
            continue;
          }
          if (Date.now() >= end) return 0;
          Atomics.wait(pause, 0, 0, 10);
        }
      } finally {
        try { fs.unlinkSync(mine); } catch (err) {}
      }
    },
  },

  plat_web_lock_file__deps: ['$PlatStore'],
  plat_web_lock_file: function(pathPtr, waitMs) {
    var path = UTF8ToString(pathPtr);
    if (ENVIRONMENT_IS_NODE) return PlatStore.lockUnderNode(path, waitMs);
    if (typeof navigator !== 'object' || !navigator.locks) return -1;
    return Asyncify.handleSleep(function(wakeUp) {
      var answered = false, timer = null;
      var answer = function(v) { if (!answered) { answered = true; clearTimeout(timer); wakeUp(v); } };
      var options = { ifAvailable: true };
      if (waitMs > 0) {
        var stop = new AbortController();
        timer = setTimeout(function() { stop.abort(); }, waitMs);
        options = { signal: stop.signal };
      }
      navigator.locks.request(path, options, function(lock) {
        if (!lock) { answer(0); return; }
        return new Promise(function(release) {
          PlatStore.held[path] = release;
          answer(1);
        });
      }).catch(function(err) { answer(err && err.name === 'AbortError' ? 0 : -1); });
    });
  },

  plat_web_unlock_file__deps: ['$PlatStore'],
  plat_web_unlock_file: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    if (ENVIRONMENT_IS_NODE) {
      try { require('fs').unlinkSync(PlatStore.lockFileOf(path)); } catch (err) {}
      return;
    }
    var release = PlatStore.held[path];
    delete PlatStore.held[path];
    if (release) release();
  },

  plat_web_load_file__deps: ['$PlatStore'],
  plat_web_load_file: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    if (!PlatStore.under(path)) return;
    Asyncify.handleSleep(function(wakeUp) { PlatStore.load(path, function() { wakeUp(); }); });
  },

  plat_web_store_file__deps: ['$PlatStore'],
  plat_web_store_file: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    if (!PlatStore.under(path)) return 0;
    delete PlatStore.dirty[path];
    return Asyncify.handleSleep(function(wakeUp) {
      PlatStore.store([path], function(err) {
        if (!err) { wakeUp(0); return; }
        console.warn('storage: ' + path + ': ' + (err.name || err));
        wakeUp(err.name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}});
      });
    });
  },
});
