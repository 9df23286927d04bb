// locate.js - where a program of the WebAssembly build finds what it loads,
// set before anything is loaded. In a page: beside the page. Under node:
// beside the program's .js, wherever it is run from, and its code read at
// once (node's fetch takes no file paths).
if (typeof process === 'object' && typeof require === 'function' && typeof window !== 'object') {
  Module['locateFile'] = function(path) { return require('path').join(__dirname, path); };
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
