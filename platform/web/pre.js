// pre.js - runs before the program starts, in both places a WebAssembly
// build runs.
//
// Under node (the tests): the host's folders appear at their own paths (but
// for the program's own: /fonts, the packed fonts, and /qrv, the package's
// data folder with the stroke font), the working directory and the environment are the process's, so the headless
// backend reads its script and writes its log and snapshots as natively.
// In a page: the program's working directory is kept in the browser's
// IndexedDB (IDBFS), read in before the program starts and written back
// after every file written there is closed, and again as soon as the
// program next yields, so that closing the tab loses nothing.
//
// The page sets Module.home (the working directory) and Module.storage
// (true: keep it in the browser's storage). Depends on: emscripten's FS, IDBFS
// and NODEFS. Does not: touch the canvas or events (library.js).

// Under node, /dev as on the host: emscripten's own /dev has only null, the
// terminals, random and an empty shm. The host's folders in it (shm, ...)
// are mounted as the other folders are, and each character device of the
// host's that emscripten lacks (full, zero, ...) becomes a device that
// reads and writes the host's, errors and all; so a path under /dev means
// what it means to the native program.
function hostDevices(hostFs) {
  var names;
  try { names = hostFs.readdirSync('/dev'); } catch (err) { return; }
  var fail = function(err) {
    if (!err.code) throw err;
    throw new FS.ErrnoError(NODEFS.convertNodeCode(err));
  };
  var minor = 0;
  names.forEach(function(name) {
    var path = '/dev/' + name, st;
    try { st = hostFs.lstatSync(path); } catch (err) { return; }
    if (st.isDirectory()) {
      try { FS.mkdir(path); } catch (err) {}
      try { FS.mount(NODEFS, { root: path }, path); } catch (err) {}
      return;
    }
    if (!st.isCharacterDevice()) return;
    try { FS.lookupPath(path); return; } catch (err) {}  // emscripten's own
    var id = FS.makedev(200, minor++);
    FS.registerDevice(id, {
      open: function(stream) {
        stream.seekable = false;
        try { stream.nfd = hostFs.openSync(path, NODEFS.flagsForNode(stream.flags)); } catch (err) { fail(err); }
      },
      close: function(stream) {
        try { hostFs.closeSync(stream.nfd); } catch (err) { fail(err); }
      },
      read: function(stream, buffer, offset, length) {
        try { return hostFs.readSync(stream.nfd, Buffer.from(buffer.buffer), offset, length, null); } catch (err) { fail(err); }
      },
      write: function(stream, buffer, offset, length) {
        try { return hostFs.writeSync(stream.nfd, Buffer.from(buffer.buffer), offset, length, null); } catch (err) { fail(err); }
      },
    });
    FS.mkdev(path, st.mode & 511, id);
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof process === 'object' && typeof require === 'function' && !(typeof window === 'object')) {
    var hostFs = require('fs');
    // Standard output and error byte for byte, as the program wrote them.
    var toFd = function(fd) { return function(c) { if (c !== null) hostFs.writeSync(fd, Buffer.from([c & 255])); }; };
    FS.init(null, toFd(1), toFd(2));
    var own = ['dev', 'proc', 'sys', 'fonts', 'qrv'];
    hostFs.readdirSync('/').forEach(function(name) {
      if (own.indexOf(name) >= 0) return;
      var st;
      try { st = hostFs.statSync('/' + name); } catch (err) { return; }
      if (!st.isDirectory()) return;
      try { FS.mkdir('/' + name); } catch (err) {}
      FS.mount(NODEFS, { root: '/' + name }, '/' + name);
    });
    hostDevices(hostFs);
    FS.chdir(process.cwd());
    for (var k in process.env) ENV[k] = process.env[k];
    return;
  }
  var home = Module['home'] || '/home/web_user';
  try { FS.mkdirTree(home); } catch (err) {}
  FS.chdir(home);
  if (!Module['storage']) return;
  FS.mount(IDBFS, {}, home);
  var syncing = false, again = false;
  var sync = function() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) console.warn('storage: ' + err);
      if (again) { again = false; sync(); }
    });
  };
  var under = function(path) { return !!path && path.indexOf(home + '/') === 0; };
  // The file system's own calls, watched: a write to a file of the folder
  // makes it due, its close (or the program's next yield) writes it back.
  var written = false;
  var due = function() {
    if (!written) setTimeout(function() { if (written) { written = false; sync(); } }, 0);
    written = true;
  };
  var watch = function(name, after) {
    var original = FS[name];
    FS[name] = function() {
      var result = original.apply(this, arguments);
      after.apply(this, arguments);
      return result;
    };
  };
  watch('write', function(stream) { if (under(stream.path)) due(); });
  watch('close', function(stream) { if (under(stream.path) && written) { written = false; sync(); } });
  watch('unlink', function() { sync(); });
  watch('rename', function() { sync(); });
  addRunDependency('storage');
  FS.syncfs(true, function(err) {
    if (err) console.warn('storage: ' + err);
    removeRunDependency('storage');
  });
});
