// loader.js - loads the page's program: says so where the browser has no
// WebAssembly; downloads the program's code and its first faces showing how
// far it has come, checking each against the size and hash the site gives
// it; says what failed, with a button to reload, when a part cannot be had
// whole or does not start (the program's code, its data, or a face the
// program fetches later: Module.fetchPart, Module.partFailed); and, on a
// page that works offline, keeps the site in the service worker's cache
// (sw.js), takes a new version of it before the program starts, and drops
// and fetches again a kept file that comes spoiled.
//
// Loaded after page.js and site.js (the site's version, its files' sizes and
// hashes, made by the build); reads Module.program (the program's name) and
// Module.offline (whether the page works offline). Depends on: the page's
// #status element. Does not: touch the canvas or the program's events.
(function() {
  var status = document.getElementById('status');
  var program = Module.program;
  var site = window.Site || { version: '', sizes: {}, hashes: {} };

  function say(text) { status.textContent = text; }

  var failed = false;
  function fail(text) {
    failed = true;
    status.textContent = text + ' ';
    var again = document.createElement('button');
    again.textContent = 'Reload';
    again.addEventListener('click', function() { location.reload(); });
    status.appendChild(again);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This page needs WebAssembly, which this browser does not have or has turned off. ' +
        'A current Firefox, Chrome, Edge or Safari plays it.');
    return;
  }

  // Files of the first load, with what has come of each.
  var script = program + '.js', wasmName = program + '.wasm';
  var parts = [script, wasmName, 'fonts.data'];
  var loaded = {};
  var total = 0;
  var running = false;  // the program has started: the status is no longer the download's
  parts.forEach(function(name) { loaded[name] = 0; total += site.sizes[name] || 0; });
  function progress() {
    if (failed || running) return;
    var got = 0;
    parts.forEach(function(name) { got += loaded[name]; });
    var mb = function(n) { return (n / 1048576).toFixed(1); };
    say(total ? 'Loading\u2026 ' + Math.min(99, Math.floor(100 * got / total)) + '% (' + mb(got) + ' of ' +
                mb(total) + ' MB)' : 'Loading\u2026');
  }
  function count(name, n) {
    if (!(name in loaded)) return;
    loaded[name] = n;
    progress();
  }

  // A part that could not be had: `name` could not be loaded (or, with
  // `verb`, started) for the reason `why`. `spoiled`: what came cannot be
  // used (rather than nothing coming), so that a fresh copy may do.
  function Failure(name, why, verb, spoiled) {
    this.message = name + ' could not be ' + (verb || 'loaded') + ' (' + why + ').';
    this.spoiled = !!spoiled;
  }

  // The whole of `name`, counted as it comes.
  function download(name, options) {
    return fetch(name, options).then(function(response) {
      if (!response.ok) throw new Failure(name, 'HTTP ' + response.status);
      var type = response.headers.get('Content-Type') || '';
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(b) { count(name, b.byteLength); return [b, type]; });
      }
      var reader = response.body.getReader(), chunks = [], length = 0;
      var next = function() {
        return reader.read().then(function(r) {
          if (r.done) {
            var whole = new Uint8Array(length), at = 0;
            chunks.forEach(function(c) { whole.set(c, at); at += c.length; });
            return [whole.buffer, type];
          }
          chunks.push(r.value);
          length += r.value.length;
          count(name, length);
          return next();
        });
      };
      return next();
    }, function(err) {
      throw new Failure(name, navigator.onLine === false ? 'the browser is offline' : 'no answer from the network');
    });
  }

  // Why `got` bytes are not the `size` the site gives a file.
  function sizeFlaw(got, size) {
    return got < size ? 'only ' + got + ' of its ' + size + ' bytes came'
                      : 'it is not the file of this version of the site';
  }

  // Why `bytes` are not the whole of the site's file `name` (not its size,
  // or not its hash: a file cut short, or of another version), or '' when
  // they are or the site does not know the file. A promise. The hash is
  // site.mjs's: the first 16 hex digits of the SHA-256; where the page has no
  // Web Crypto (not a secure context), the size alone is checked.
  function flawOf(name, bytes) {
    var size = site.sizes[name], hash = site.hashes[name];
    if (size !== undefined && bytes.byteLength !== size) return Promise.resolve(sizeFlaw(bytes.byteLength, size));
    if (!hash || !window.crypto || !crypto.subtle) return Promise.resolve('');
    return crypto.subtle.digest('SHA-256', bytes).then(function(digest) {
      var hex = Array.prototype.map.call(new Uint8Array(digest, 0, 8), function(b) {
        return (b < 16 ? '0' : '') + b.toString(16);
      }).join('');
      return hex === hash ? '' : 'it is not the file of this version of the site';
    }, function() { return ''; });
  }

  // The files of the first load into the site's cache, so that the service
  // worker, filling it, need not fetch them again (it checks them all the
  // same).
  var CachePrefix = 'brixelfall-';
  function keep(name, bytes, type) {
    if (!worker || worker.controller || !window.caches || !site.hashes[name]) return;
    var key = new URL(name, document.baseURI).href + '?' + site.hashes[name];
    caches.open(CachePrefix + site.version).then(function(cache) {
      return cache.put(key, new Response(bytes, { headers: { 'Content-Type': type } }));
    }).catch(function() {});
  }

  // The copies of `name` the service worker keeps, whatever their version,
  // dropped.
  function drop(name) {
    if (!window.caches) return Promise.resolve();
    var url = new URL(name, document.baseURI).href;
    return caches.keys().then(function(names) {
      return Promise.all(names.filter(function(n) { return n.indexOf(CachePrefix) === 0; }).map(function(n) {
        return caches.open(n).then(function(cache) { return cache.delete(url, { ignoreSearch: true }); });
      }));
    }).catch(function() {});
  }

  // The file `name`, checked whole, and made ready by use(bytes) (a value or
  // a promise; throws a Failure when the bytes cannot be used); kept for
  // the service worker when `kept`. A copy that comes spoiled (cut short, of
  // another version, or failing to start) is dropped from the caches and
  // fetched once more, past them; a second failure is the part's.
  function fetchPart(name, use, kept) {
    var attempt = function(options) {
      return download(name, options).then(function(got) {
        return flawOf(name, got[0]).then(function(flaw) {
          if (flaw) throw new Failure(name, flaw, 'loaded', true);
          return use ? use(got[0]) : got[0];
        }).then(function(ready) {
          if (kept) keep(name, got[0], got[1]);
          return ready;
        });
      });
    };
    return attempt().catch(function(err) {
      if (!err || !err.spoiled) throw err;
      console.warn(err.message + ' Fetching it again.');
      return drop(name).then(function() { return attempt({ cache: 'reload' }); });
    });
  }

  var stop = function(err) {
    if (!failed) fail(err && err.message ? err.message : String(err));
  };

  // For the program, once it runs: a file it fetches later (a face),
  // checked as the first ones are, and a part that failed, said as theirs
  // are.
  Module.fetchPart = function(name) { return fetchPart(name); };
  Module.partFailed = function(text) { fail(text); };

  // The program's code, which has not run when it is cut short or broken
  // (a syntax error, reported only to the console) or stops short (it sets
  // Module.run near its end). A copy the service worker served is dropped
  // and the page loaded again, once; then it is the part's failure.
  var FetchedAgain = 'brixelfall-fetched-again';
  function loadScript() {
    var element = document.createElement('script');
    element.src = script;
    var url = element.src, broken = null;
    var caught = function(e) {
      if (e.filename === url && broken === null) broken = String(e.message || e.error).replace(/^Uncaught /, '');
    };
    window.addEventListener('error', caught);
    element.onload = function() {
      window.removeEventListener('error', caught);
      if (failed) return;
      if (broken === null && typeof Module.run === 'function') { count(script, site.sizes[script] || 0); return; }
      var why = broken || 'it stops short';
      var again = null;
      try { again = sessionStorage.getItem(FetchedAgain); } catch (err) {}
      if (worker && worker.controller && again !== script) {
        try { sessionStorage.setItem(FetchedAgain, script); } catch (err) { stop(new Failure(script, why, 'started')); return; }
        console.warn(script + ' could not be started (' + why + '). Fetching it again.');
        drop(script).then(function() { location.reload(); });
        return;
      }
      stop(new Failure(script, why, 'started'));
    };
    element.onerror = function() {
      window.removeEventListener('error', caught);
      stop(new Failure(script, 'no answer, or not found'));
    };
    document.body.appendChild(element);
  }

  function start() {
    progress();
    // The program's own words about loading would hide the progress.
    Module.setStatus = function() {};
    var wasm = fetchPart(wasmName, function(bytes) {
      return WebAssembly.compile(bytes).catch(function(err) {
        throw new Failure(wasmName, err.message, 'started', true);
      });
    }, true);
    var data = fetchPart('fonts.data', null, true);
    wasm.catch(stop);
    // The first faces, as the program's data loader asks for them with the
    // size its build gave them: when they have another (on a page without
    // the site's sizes), that is said, and the program does not start.
    Module.getPreloadedPackage = function(name, size) {
      if (size && Module.fontData.byteLength !== size) {
        var failure = new Failure('fonts.data', sizeFlaw(Module.fontData.byteLength, size));
        stop(failure);
        throw new Error(failure.message);
      }
      return Module.fontData;
    };
    Module.instantiateWasm = function(imports, done) {
      wasm.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); });
      }).catch(stop);
      return {};
    };
    var preload = document.createElement('link');
    preload.rel = 'preload';
    preload.as = 'script';
    preload.href = script;
    document.head.appendChild(preload);
    data.then(function(bytes) {
      if (failed) return;
      Module.fontData = bytes;
      loadScript();
    }, stop);
  }

  var worker = Module.offline && 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function() {
    running = true;
    try { sessionStorage.removeItem(FetchedAgain); } catch (err) {}
    if (started) started();
    // First visit: kept offline from now on. Later ones: checked again.
    if (worker) worker.register('sw.js', { updateViaCache: 'none' }).catch(function(err) {
      console.warn('The page will not work offline: ' + err.message);
    });
  };

  // The program's downloads wait for the page's first picture (preview.js),
  // which then has the link to itself.
  var previewed = Module.previewed || Promise.resolve();
  var begin = function() { progress(); previewed.then(start); };

  // The version of the site that the site's worker script now holds
  // (sw.js begins with its description), or null when the site does not
  // answer. Asked past every cache: one round trip, a few kilobytes.
  function deployedVersion() {
    return fetch('sw.js', { cache: 'no-cache' }).then(function(response) {
      if (!response.ok) return null;
      return response.text().then(function(text) {
        var m = /^self\.Site = \{"version":"([0-9a-f]+)"/.exec(text);
        return m ? m[1] : null;
      });
    }).catch(function() { return null; });
  }

  // A page the service worker already serves asks the site which version
  // it holds; when that is another, it waits until the worker has the new
  // one and loads the page again from it. The same version (the usual case,
  // and the first reload after a first visit), offline, or no answer soon:
  // the version kept is loaded at once. (The browser's own update check,
  // registration.update(), can take seconds in a browser just started
  // even when nothing changed.)
  if (!worker || !worker.controller) { begin(); return; }
  say('Loading\u2026');
  var soon = function(ms) { return new Promise(function(resolve) { setTimeout(function() { resolve(null); }, ms); }); };
  Promise.race([deployedVersion(), soon(5000)]).then(function(version) {
    if (!version || version === site.version) return false;
    return worker.getRegistration().then(function(reg) {
      if (!reg) return false;
      return Promise.race([reg.update().then(function() { return reg; }), soon(5000)]);
    }).then(function(r) {
      var next = r && (r.installing || r.waiting);
      if (!next) return false;
      say('Loading a new version\u2026');
      return new Promise(function(resolve) {
        if (next.state === 'activated') { resolve(true); return; }
        // A version that cannot be had whole is not installed: this one goes on.
        if (next.state === 'redundant') { resolve(false); return; }
        worker.addEventListener('controllerchange', function() { resolve(true); });
        next.addEventListener('statechange', function() { if (next.state === 'redundant') resolve(false); });
      });
    });
  }).catch(function() { return false; }).then(function(changed) {
    if (changed) location.reload();
    else begin();
  });
})();
