// The game's service worker: keeps one whole build of the game's files, so that after one visit the page
// starts without the network, and takes a newer build in only when a page loads: every file a page asks for
// comes from the build that served its document, never a mix of two builds.
// tools/web-finish.sh writes the build's name and its files (each with its SHA-256) into this script.
'use strict';

const BUILD = '@BUILD@';
const FILES = /*@FILES@*/ {};
const PREFIX = 'ostrel-merge-build-';
const CACHE = PREFIX + BUILD;
// Which build each open page was started from (the worker itself may be stopped between requests).
const PAGES = 'ostrel-merge-pages';
const DOCUMENT = 'index.html';
const COMPLETE = '.build-complete';  // written last: a build without it is never used
// In PAGES: the newest build a page found on the server, which the next load takes even before the browser
// has swapped this worker for that build's own.
const NEWEST = '.newest';

const base = new URL('./', self.location);
const urlOf = (path) => new URL(path, base).href;
const pageKey = (id) => urlOf('.page/' + encodeURIComponent(id));

const TYPES = {
  html: 'text/html; charset=utf-8', js: 'text/javascript', wasm: 'application/wasm',
  data: 'application/octet-stream', webmanifest: 'application/manifest+json', png: 'image/png',
  json: 'application/json', svg: 'image/svg+xml', css: 'text/css',
};
const typeOf = (path) => TYPES[path.slice(path.lastIndexOf('.') + 1)] || 'application/octet-stream';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function isComplete(name) {
  if (!(await caches.has(name))) return false;
  return !!(await (await caches.open(name)).match(urlOf(COMPLETE)));
}

// Fetches every file of a build and checks each against its hash, so that a server half-way through
// an update cannot leave a mix; only then does anything go into the cache.
async function keepBuild(build, files) {
  const name = PREFIX + build;
  if (await isComplete(name)) return;
  const bodies = await Promise.all(Object.entries(files).map(async ([path, hash]) => {
    // no-cache: the server is asked, but a file the page has just downloaded is not sent twice.
    const response = await fetch(urlOf(path), { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== hash)
      throw new Error(`${path} is not the file of build ${build}`);
    return [path, body];
  }));
  await caches.delete(name);  // whatever an earlier, broken attempt left
  const cache = await caches.open(name);
  for (const [path, body] of bodies)
    await cache.put(urlOf(path), new Response(body, { headers: { 'Content-Type': typeOf(path) } }));
  await cache.put(urlOf(COMPLETE), new Response(build));
}

self.addEventListener('install', (event) => {
  // Taking over at once is safe: pages already open keep their own build (see buildOf).
  event.waitUntil(keepBuild(BUILD, FILES).then(() => self.skipWaiting()));
});

// The build a new page starts from: the newest one kept, which may be newer than this worker.
async function current() {
  const response = await (await caches.open(PAGES)).match(urlOf(NEWEST));
  const name = response ? PREFIX + (await response.text()) : null;
  return name && name !== CACHE && (await isComplete(name)) ? name : CACHE;
}

// A page asks at each start (web/pwa.js): the browser's own update check can wait a minute after it starts,
// so the worker reads the server's worker script itself and keeps the build it names for the next load.
async function lookForUpdate() {
  const response = await fetch(urlOf('sw.js'), { cache: 'no-store' });
  if (!response.ok) return;
  const text = await response.text();
  const build = /const BUILD = "([0-9a-f]+)";/.exec(text);
  const files = /const FILES = (\{[\s\S]*?\});\n/.exec(text);
  if (!build || !files || PREFIX + build[1] === (await current())) return;
  await keepBuild(build[1], JSON.parse(files[1]));
  await (await caches.open(PAGES)).put(urlOf(NEWEST), new Response(build[1]));
}

self.addEventListener('message', (event) => {
  if (event.data !== 'ostrel-look-for-update') return;
  event.waitUntil(lookForUpdate().catch((error) => console.warn('ostrel: no new build:', error)));
});

// Forgets the pages that are closed and deletes the builds no open page uses.
// A page just being loaded may not be listed yet: KEEP names it.
async function tidy(keep) {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  if (keep) open.add(keep);
  const pages = await caches.open(PAGES);
  const used = new Set([await current()]);
  for (const key of await pages.keys()) {
    if (!key.url.startsWith(urlOf('.page/'))) continue;
    const id = decodeURIComponent(key.url.slice(urlOf('.page/').length));
    if (open.has(id)) {
      const response = await pages.match(key);
      if (response) used.add(PREFIX + (await response.text()));
    } else {
      await pages.delete(key);
    }
  }
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && !used.has(name)) await caches.delete(name);
}

self.addEventListener('activate', (event) => event.waitUntil(tidy(null)));

// The build a page was started from, while that build is still kept; otherwise this one.
async function buildOf(clientId) {
  if (clientId) {
    const response = await (await caches.open(PAGES)).match(pageKey(clientId));
    if (response) {
      const name = PREFIX + (await response.text());
      if (name === CACHE || (await isComplete(name))) return name;
    }
  }
  return current();
}

function relativePath(url) {
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return null;
  return decodeURIComponent(url.pathname.slice(base.pathname.length));
}

async function serveDocument(event) {
  const name = await current();
  if (!(await isComplete(name))) return fetch(event.request);
  const response = await (await caches.open(name)).match(urlOf(DOCUMENT));
  if (!response) return fetch(event.request);
  if (event.resultingClientId)
    await (await caches.open(PAGES)).put(pageKey(event.resultingClientId), new Response(name.slice(PREFIX.length)));
  return response;
}

async function serveFile(event, url) {
  const name = await buildOf(event.clientId);
  const cache = await caches.open(name);
  const response = (await cache.match(urlOf(relativePath(url)))) || null;
  return response || fetch(event.request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const path = relativePath(url);
  if (path === null) return;  // another site (downloads): the network, as without this worker
  if (request.mode === 'navigate') {
    if (path !== '' && path !== DOCUMENT) return;
    const served = serveDocument(event);
    event.respondWith(served);
    event.waitUntil(served.then(() => tidy(event.resultingClientId), () => {}));
    return;
  }
  if (path.startsWith('.')) return;
  event.respondWith(serveFile(event, url));
});
