// sw.js - the site's service worker: keeps the game's page, program and
// first faces in a cache of the browser, so that after one visit the page
// loads and plays without the network, and later visits download nothing.
//
// The build writes the site's description in front of this file (self.Site:
// its version, a hash of every file; for each file to keep from the first
// visit, the file's own hash). Each version has a cache of its own, named
// after it: a new version is filled while it installs (files it shares with
// the one before are copied, not fetched again) and replaces the old cache
// once it takes over. Any other file of the site (the other faces, the demo)
// is kept in the cache once it has been fetched.
//
// Depends on: the Cache and Fetch APIs. Does not: decide when the page
// reloads for a new version (loader.js does).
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

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(Current);
    await Promise.all(Object.keys(self.Site.keep).map(async (name) => {
      const key = keyOf(name);
      if (await cache.match(key)) return;
      const old = await caches.match(key);
      if (old) { await cache.put(key, old); return; }
      const response = await fetch(base + name, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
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
    if (response.ok && response.type === 'basic') await cache.put(key, response.clone());
    return response;
  })());
});
