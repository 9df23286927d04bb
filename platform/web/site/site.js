// site.js - what the page knows of its site before it loads the program: the
// site's version and its files' sizes and hashes. tools/web/site.mjs writes
// the real one for the project's own site; this one, for a page made
// without it, knows nothing, so the page shows its progress without a total.
var Site = { version: '', sizes: {}, hashes: {} };
