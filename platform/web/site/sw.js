// sw.js - the site's service worker: keeps the game's page, program and
// first faces in a cache of the browser, so that after one visit the page
// loads and plays without the network, and later visits download nothing.
//
// The build writes the site's description in front of this file (self.Site:
// its version; the size and hash of every file; for each file to keep from
// the first visit, the file's own hash). Each version has a cache of its
// own, named after it: a new version is filled while it installs (files it
// shares with the one before are copied, not fetched again) and replaces the
// old cache once it takes over. Any other file of the site (the other faces,
// the demo) is kept in the cache once it has been fetched.
//
// Nothing goes into a version's cache that is not whole: every file is
// checked against its size and hash first, whether it was fetched or found
// in a cache. A version whose files cannot all be had whole (a deploy caught
// half-way: a file only partly copied to the host) is not installed, and
// the version before goes on serving; the next visit tries again. A kept
// copy found spoiled is dropped (and the page, finding a file it was served
// spoiled, drops it too and fetches it again: loader.js).
//
// Depends on: the Cache, Fetch and Web Crypto APIs. Does not: decide when
// the page reloads for a new version (loader.js does).
'use strict';

const Prefix = 'brixelfall-';
const Current = Prefix + self.Site.version;
const base = new URL('./', self.location).href;

// The key of a kept file: its address with its own hash, so that a file
// unchanged between versions has the same key in both caches.
function keyOf(name) { return base + name + '?' + self.Site.keep[name]; }

// The name of a file of the site from its address, or null.
function nameOf(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin || !u.href.startsWith(base)) return null;
  const name = decodeURIComponent(u.pathname.slice(new URL(base).pathname.length));
  return name === '' ? 'index.html' : name;
}

// A file's hash as tools/web/site.mjs writes it: the first 16 hex digits of
// its SHA-256.
async function hashOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Why `response` is not the whole of the site's file `name` (its size or
// hash is not the one the site gives), or '' when it is (or the site does
// not know the file). Reads a copy of it.
async function flawOf(name, response) {
  const bytes = await response.clone().arrayBuffer();
  const size = self.Site.sizes[name], hash = self.Site.hashes[name];
  if (size !== undefined && bytes.byteLength !== size) return `${bytes.byteLength} of its ${size} bytes`;
  if (hash && await hashOf(bytes) !== hash) return 'not the file of this version';
  return '';
}

// The caches of the site's versions, this one's first.
async function siteCaches() {
  const names = (await caches.keys()).filter((n) => n.startsWith(Prefix) && n !== Current);
  return [Current, ...names];
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(Current);
    const kept = await siteCaches();
    await Promise.all(Object.keys(self.Site.keep).map(async (name) => {
      const key = keyOf(name);
      // A whole copy kept already, by this version or one before.
      for (const cacheName of kept) {
        const other = await caches.open(cacheName);
        const copy = await other.match(key);
        if (!copy) continue;
        if (!(await flawOf(name, copy))) {
          if (cacheName !== Current) await cache.put(key, copy);
          return;
        }
        await other.delete(key);
      }
      const response = await fetch(base + name, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      const flaw = await flawOf(name, response);
      if (flaw) throw new Error(`${name}: ${flaw}`);
      await cache.put(key, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(Prefix) && name !== Current) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = nameOf(request.url);
  if (name === null || name === 'sw.js') return;
  event.respondWith((async () => {
    const cache = await caches.open(Current);
    const key = self.Site.keep[name] ? keyOf(name) : base + name;
    const kept = await cache.match(key);
    if (kept) return kept;
    const response = await fetch(request);
    // Kept once it has come whole; the page has it meanwhile, and checks it
    // itself.
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      event.waitUntil(flawOf(name, copy).then((flaw) => (flaw ? null : cache.put(key, copy))).catch(() => {}));
    }
    return response;
  })());
});
