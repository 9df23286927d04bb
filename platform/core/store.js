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
    // How long the page waits for its storage to open before it goes on
    // without it: another page of the site may hold it open at an older
    // version without letting go (the open is blocked), or be in an upgrade
    // of its own that does not end.
    openWaitMs: 3000,

    under: function(path) { return !!PlatStore.home && !!path && path.indexOf(PlatStore.home + '/') === 0; },

    // The page's note `id` (an element the page holds hidden) shown.
    note: function(id) {
      if (typeof document !== 'object' || !document) return;
      var e = document.getElementById(id);
      if (e) e.hidden = false;
    },

    // Opens the storage of `home` and reads its files in; done(true) when
    // it is kept, done(false) when the page has no storage to keep it in,
    // or when the storage does not open within openWaitMs. Either way the
    // page's note says why scores will not be kept: #no-storage, or
    // #storage-held.
    start: function(home, done) {
      var answered = false, timer = null;
      var answer = function(kept, why) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        if (kept) PlatStore.home = home;
        else PlatStore.note(why || 'no-storage');
        done(kept);
      };
      var idb = typeof indexedDB === 'object' && indexedDB ? indexedDB : null;
      if (!idb) { answer(false); return; }
      var req;
      try { req = idb.open(home, 21); } catch (err) { answer(false); return; }
      if (!req) { answer(false); return; }
      timer = setTimeout(function() {
        console.warn('storage: ' + home + ' did not open within ' + PlatStore.openWaitMs / 1000 +
                     ' s (another page of the site holds it?): scores will not be kept');
        answer(false, 'storage-held');
      }, PlatStore.openWaitMs);
      req.onblocked = function() { console.warn('storage: ' + home + ' is held open by another page of the site'); };
      req.onupgradeneeded = function() {
        clearTimeout(timer);
        try {
          var db = req.result, files;
          if (db.objectStoreNames.contains('FILE_DATA')) files = req.transaction.objectStore('FILE_DATA');
          else files = db.createObjectStore('FILE_DATA');
          if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
        } catch (err) { answer(false); }
      };
      req.onerror = function(e) { if (e && e.preventDefault) e.preventDefault(); answer(false); };
      req.onsuccess = function() {
        // Once the page has gone on without it, the storage is not used.
        if (answered) { req.result.close(); return; }
        clearTimeout(timer);
        PlatStore.db = req.result;
        PlatStore.db.onversionchange = function() { PlatStore.db.close(); };
        PlatStore.home = home;
        PlatStore.readAll(function(err) {
          if (err) { PlatStore.home = null; answer(false); } else answer(true);
        }, true);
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

    // Why the stored record (key, entry) cannot be one of the program's
    // files or folders, or '' when it can: its key a plain path in the
    // folder, its entry {timestamp: a Date, mode: a file's with contents
    // that are bytes, or a folder's without}. What another page, a browser
    // extension or an older version of anything may have put there is not
    // trusted further.
    flawOf: function(key, entry) {
      if (typeof key !== 'string' || !PlatStore.under(key)) return 'not a path in ' + PlatStore.home;
      if (/\0|\/\/|\/$|\/\.\.?(\/|$)/.test(key)) return 'not a plain path';
      if (!entry || typeof entry !== 'object') return 'not a record';
      if (!(entry.timestamp instanceof Date) || isNaN(entry.timestamp.getTime())) return 'its time is not a date';
      var mode = entry.mode;
      if (typeof mode !== 'number' || !Number.isInteger(mode) || mode < 0 || mode > 0xFFFF) return 'its mode is not a mode';
      if (FS.isFile(mode)) return entry.contents instanceof Uint8Array ? '' : 'its contents are not bytes';
      if (FS.isDir(mode)) return entry.contents === undefined ? '' : 'a folder with contents';
      return 'neither a file nor a folder';
    },

    // Stored records the page could not use, said: each to the console, and
    // those of a path in the folder (a file the program would have had) to
    // the player by the page's note #storage-unreadable (the program starts
    // without them: the game with a new table).
    unusable: function(flawed) {
      flawed.forEach(function(f) { console.warn('storage: the record of ' + String(f[0]) + ' cannot be used (' + f[1] + ')'); });
      if (flawed.some(function(f) { return typeof f[0] === 'string' && PlatStore.under(f[0]); }))
        PlatStore.note('storage-unreadable');
    },

    // The record of a file (or folder) into the program's files: always
    // one the program may read and write, whatever the record says.
    place: function(path, entry) {
      PlatStore.placing = true;
      try {
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path, entry.mode | 448);
          FS.chmod(path, entry.mode | 448);
        } else {
          FS.mkdirTree(path.replace(/\/[^\/]*$/, ''));
          FS.writeFile(path, entry.contents, { canOwn: true });
          FS.chmod(path, entry.mode | 384);
        }
        FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
        PlatStore.stored[path] = true;
      } finally {
        PlatStore.placing = false;
      }
    },

    // Every stored record into the program's files, done(err). One that
    // cannot be used is left out and said (PlatStore.unusable), and, when
    // the storage has just been opened (`opening`: the program has no
    // files yet), removed: a folder is kept only with a file in it (a
    // folder's record where the program's file should be would keep it
    // from its file for good).
    readAll: function(done, opening) {
      var flawed = [];
      PlatStore.transaction(opening ? 'readwrite' : 'readonly', function(files, end) {
        var found = [];
        files.openCursor().onsuccess = function(e) {
          var cursor = e.target.result;
          if (cursor) {
            var why = PlatStore.flawOf(cursor.key, cursor.value);
            if (why) flawed.push([cursor.key, why]);
            else found.push([cursor.key, cursor.value]);
            cursor.continue();
            return;
          }
          var isFile = function(f) { return FS.isFile(f[1].mode); };
          var folders = found.filter(function(f) { return !isFile(f); });
          found.filter(isFile).concat(folders).forEach(function(f) {
            if (!isFile(f) && !found.some(function(g) { return isFile(g) && g[0].indexOf(f[0] + '/') === 0; })) {
              flawed.push([f[0], 'a folder with no file in it']);
              return;
            }
            try { PlatStore.place(f[0], f[1]); } catch (err) { flawed.push([f[0], 'not placed: ' + (err.message || err)]); }
          });
          if (opening) {
            try {
              flawed.forEach(function(f) { files.delete(f[0]); });
            } catch (err) { end(err); }
          }
        };
      }, function(err) {
        if (!err) PlatStore.unusable(flawed);
        done(err);
      });
    },

    // The stored record of `path`, when it differs from the program's file,
    // in place of it; a record that cannot be the file is not placed (the
    // program's own file stays, and its write replaces the record) and is
    // said.
    load: function(path, done) {
      if (!PlatStore.under(path)) { done(); return; }
      var entry = null;
      PlatStore.transaction('readonly', function(files) {
        files.get(path).onsuccess = function(e) { entry = e.target.result || null; };
      }, function() {
        try {
          if (entry) {
            var why = PlatStore.flawOf(path, entry) || (FS.isFile(entry.mode) ? '' : 'a folder where a file should be');
            if (why) {
              PlatStore.unusable([[path, why]]);
            } else {
              var now = null;
              try { now = FS.stat(path); } catch (err) {}
              if (!now || now.mtime.getTime() !== entry.timestamp.getTime()) {
                try { PlatStore.place(path, entry); } catch (err) { PlatStore.unusable([[path, 'not placed: ' + (err.message || err)]]); }
              }
            }
          }
        } finally {
          done();
        }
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
