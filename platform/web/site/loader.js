// loader.js - loads the page's program: says so where the browser has no
// WebAssembly; downloads the program's code and its first faces showing how
// far it has come; says what failed, with a button to reload, when a part
// cannot be had; and, on a page that works offline, keeps the site in the
// service worker's cache (sw.js) and takes a new version of it before the
// program starts.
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
  var parts = [program + '.js', program + '.wasm', 'fonts.data'];
  var loaded = {};
  var total = 0;
  parts.forEach(function(name) { loaded[name] = 0; total += site.sizes[name] || 0; });
  function progress() {
    if (failed) return;
    var got = 0;
    parts.forEach(function(name) { got += loaded[name]; });
    var mb = function(n) { return (n / 1048576).toFixed(1); };
    say(total ? 'Loading\u2026 ' + Math.min(99, Math.floor(100 * got / total)) + '% (' + mb(got) + ' of ' +
                mb(total) + ' MB)' : 'Loading\u2026');
  }

  function Failure(name, why) { this.message = name + ' could not be loaded (' + why + ').'; }

  // The whole of `name`, counted as it comes.
  function download(name) {
    return fetch(name).then(function(response) {
      if (!response.ok) throw new Failure(name, 'HTTP ' + response.status);
      var type = response.headers.get('Content-Type') || '';
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(b) { loaded[name] = b.byteLength; progress(); return [b, type]; });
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
          loaded[name] = length;
          progress();
          return next();
        });
      };
      return next();
    }, function(err) {
      throw new Failure(name, navigator.onLine === false ? 'the browser is offline' : 'no answer from the network');
    });
  }

  // The files of the first load into the site's cache, so that the service
  // worker, filling it, need not fetch them again.
  function keep(name, bytes, type) {
    if (!worker || worker.controller || !window.caches || !site.hashes[name]) return;
    var key = new URL(name, document.baseURI).href + '?' + site.hashes[name];
    caches.open('brixelfall-' + site.version).then(function(cache) {
      return cache.put(key, new Response(bytes, { headers: { 'Content-Type': type } }));
    }).catch(function() {});
  }

  function start() {
    progress();
    // The program's own words about loading would hide the progress.
    Module.setStatus = function() {};
    var wasm = download(program + '.wasm').then(function(got) {
      keep(program + '.wasm', got[0], got[1]);
      return WebAssembly.compile(got[0]).catch(function(err) {
        throw { message: program + '.wasm could not be started (' + err.message + ').' };
      });
    });
    var data = download('fonts.data').then(function(got) { keep('fonts.data', got[0], got[1]); return got[0]; });
    var stop = function(err) {
      if (!failed) fail(err && err.message ? err.message : String(err));
    };
    wasm.catch(stop);
    Module.getPreloadedPackage = function() { return Module.fontData; };
    Module.instantiateWasm = function(imports, done) {
      wasm.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); });
      }).catch(stop);
      return {};
    };
    var preload = document.createElement('link');
    preload.rel = 'preload';
    preload.as = 'script';
    preload.href = program + '.js';
    document.head.appendChild(preload);
    data.then(function(bytes) {
      if (failed) return;
      Module.fontData = bytes;
      var script = document.createElement('script');
      script.src = program + '.js';
      script.onload = function() { loaded[program + '.js'] = site.sizes[program + '.js'] || 0; progress(); };
      script.onerror = function() { stop(new Failure(program + '.js', 'no answer, or not found')); };
      document.body.appendChild(script);
    }, stop);
  }

  var worker = Module.offline && 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function() {
    if (started) started();
    // First visit: kept offline from now on. Later ones: checked again.
    if (worker) worker.register('sw.js', { updateViaCache: 'none' }).catch(function(err) {
      console.warn('The page will not work offline: ' + err.message);
    });
  };

  // A page the service worker already serves asks the site for a newer
  // version first; when there is one, it waits until the worker has it and
  // loads the page again from it. Offline, or when the site does not answer
  // soon, the version kept is loaded.
  if (!worker || !worker.controller) { start(); return; }
  say('Loading\u2026');
  worker.getRegistration().then(function(reg) {
    if (!reg) return false;
    var soon = new Promise(function(resolve) { setTimeout(function() { resolve(null); }, 5000); });
    return Promise.race([reg.update().then(function() { return reg; }), soon]).then(function(r) {
      var next = r && (r.installing || r.waiting);
      if (!next) return false;
      say('Loading a new version\u2026');
      return new Promise(function(resolve) {
        if (next.state === 'activated') { resolve(true); return; }
        worker.addEventListener('controllerchange', function() { resolve(true); });
        next.addEventListener('statechange', function() { if (next.state === 'redundant') resolve(false); });
      });
    });
  }).catch(function() { return false; }).then(function(changed) {
    if (changed) location.reload();
    else start();
  });
})();
