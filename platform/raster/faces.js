// faces.js - face files fetched the first time the program asks for them,
// linked into the program by emscripten. The program starts with the faces
// it draws from the start (fonts.data); every other face of the font table
// is a file of its own in the folder fonts/ of the site, fetched from beside
// the page (under node: read from beside the program's .js) and put under
// /fonts, where the font table looks for it. A face that cannot be had is
// not asked for again; the font table does without it.
//
// Depends on: emscripten's FS and Asyncify. Does not: choose faces (the
// font table does).

mergeInto(LibraryManager.library, {
  $PlatFaces: {
    missing: {},  // paths that could not be had: not asked for again
  },

  // 1 when the face file at `path` (/fonts/NAME) is there, fetched if need
  // be (asynchronous in a page: the program waits for the answer); 0 when it
  // cannot be had.
  plat_web_fetch_face__deps: ['$PlatFaces'],
  plat_web_fetch_face: function(path) {
    var file = UTF8ToString(path);
    var name = file.replace(/^\/fonts\//, '');
    var there = function() { return FS.analyzePath(file).exists; };
    var hopeless = function() { return PlatFaces.missing[file] || !/^[A-Za-z0-9-]+\.ttf$/.test(name); };
    var keep = function(bytes) {
      try { FS.mkdirTree('/fonts'); } catch (err) {}
      FS.writeFile(file, bytes);
    };
    if (ENVIRONMENT_IS_NODE) {
      if (there()) return 1;
      if (hopeless()) return 0;
      try {
        keep(require('fs').readFileSync(require('path').join(__dirname, 'fonts', name)));
        return 1;
      } catch (err) {
        PlatFaces.missing[file] = true;
        return 0;
      }
    }
    // Always through handleSleep, which also ends the program's resumption
    // after a fetch. In the page of loader.js the face is checked against
    // the size and hash the site gives it, and one that cannot be had whole
    // is said on the page, by name, with its button to reload.
    return Asyncify.handleSleep(function(wakeUp) {
      if (there()) { wakeUp(1); return; }
      if (hopeless()) { wakeUp(0); return; }
      var address = 'fonts/' + name;
      var fetched = Module['fetchPart'] ? Module['fetchPart'](address) : fetch(address).then(function(response) {
        if (!response.ok) throw new Error(address + ' could not be loaded (HTTP ' + response.status + ').');
        return response.arrayBuffer();
      }, function() {
        throw new Error(address + ' could not be loaded (no answer from the network).');
      });
      fetched.then(function(buffer) {
        try {
          keep(new Uint8Array(buffer));
        } catch (err) {
          throw new Error(address + ' could not be loaded (' + (err.message || err) + ').');
        }
      }).then(function() {
        wakeUp(1);
      }, function(err) {
        var said = err && err.message ? err.message : address + ' could not be loaded (' + err + ').';
        console.warn(said);
        PlatFaces.missing[file] = true;
        if (Module['partFailed']) Module['partFailed'](said);
        wakeUp(0);
      });
    });
  },
});
