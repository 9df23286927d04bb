// page.js - what the page adds around a program of the WebAssembly build:
// where its canvas goes and how much room it has, what the page says once
// the program has ended, and errors shown rather than lost. Loaded first;
// fills in the Module the page declared (loader.js then loads the program).
(function() {
  var status = document.getElementById('status');
  var say = function(text) { status.textContent = text; };
  Module.canvas = document.getElementById('screen');
  Module.room = function() { return [window.innerWidth, window.innerHeight]; };
  Module.print = function(text) { console.log(text); };
  Module.printErr = function(text) { console.warn(text); };
  Module.onRuntimeInitialized = function() { say(''); Module.canvas.focus(); };
  Module.onExit = function(code) {
    Module.exitStatus = code;
    say('The program has ended. Reload the page to start it again.');
  };
  Module.onAbort = function(what) { say('The program stopped: ' + what); };
})();
