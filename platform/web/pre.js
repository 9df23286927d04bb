// pre.js - runs before the program starts, in both places a WebAssembly
// build runs.
//
// Under node (the tests): the host's folders appear at their own paths (but
// for the program's own: /fonts, the packed fonts, and /qrv, the package's
// data folder with the stroke font), the working directory and the
// environment are the process's, so the headless backend reads its script
// and writes its log and snapshots as natively.
// In a page: the program's working directory is kept in the browser's
// storage (store.js, PlatStore), read in before the program starts; files
// written there are stored as store.js says. Where the page has no
// storage (no IndexedDB, or it cannot be opened, or another page of the
// site holds it) the program runs all the same and store.js shows the
// page's note that says that scores will not be kept (#no-storage,
// #storage-held); a stored record it cannot use is left out, with the note
// #storage-unreadable. FS.syncfs(false) stores what is not stored yet,
// FS.syncfs(true) reads the stored files in again.
//
// The page sets Module.home (the working directory) and Module.storage
// (true: keep it in the browser's storage), and may set Module.env
// (environment variables of the program, such as PLAT_LOG). Depends on:
// emscripten's FS and NODEFS, store.js. Does not: touch the canvas or
// events (library.js).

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
  var env = Module['env'] || {};
  for (var name in env) ENV[name] = String(env[name]);
  if (!Module['storage']) return;
  // The file system's own calls, watched: what the program writes, renames
  // or removes in the folder is stored at the next turn of the page.
  var watch = function(name, paths) {
    var original = FS[name];
    FS[name] = function() {
      var result = original.apply(this, arguments);
      paths.apply(this, arguments).forEach(function(path) { PlatStore.mark(path); });
      return result;
    };
  };
  watch('write', function(stream) { return [stream.path]; });
  watch('rename', function(from, to) { return [PATH_FS.resolve(from), PATH_FS.resolve(to)]; });
  watch('unlink', function(path) { return [PATH_FS.resolve(path)]; });
  FS.syncfs = function(populate, done) {
    if (typeof populate === 'function') { done = populate; populate = false; }
    if (populate) PlatStore.readAll(done); else PlatStore.flush(done);
  };
  addRunDependency('storage');
  PlatStore.start(home, function() { removeRunDependency('storage'); });
});
