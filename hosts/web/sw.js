// The page's service worker: it keeps one build of the page whole (the page, its scripts, the
// module, the manifest, the icons and every package file files.json names) in a cache named after
// that build, and answers the page's requests from it, so a later visit starts without a network.
//
// tools/web writes the build's version (a digest of every file of the page) over BUILD. A new
// build is a new worker: it fills its own cache completely (any file missing: it does not install,
// the old build stays), waits until no page of the old build is open, then takes over and deletes
// the old cache. So a page always runs on the files of one build, never a mix of two.
'use strict';

const BUILD = '@VANTREL_BUILD@';
const CACHE = 'vantrel-' + BUILD;
const SHELL = [
  'index.html',
  'page.js',
  'vantrel.js',
  'vantrel.wasm',
  'files.json',
  'manifest.webmanifest',
  'icons/icon-48.png',
  'icons/icon-72.png',
  'icons/icon-96.png',
  'icons/icon-144.png',
  'icons/icon-192.png',
  'icons/icon-512.png',
];

async function fillCache() {
  const cache = await caches.open(CACHE);
  const listing = await fetch('files.json', { cache: 'reload' });
  if (!listing.ok) throw new Error('files.json: HTTP ' + listing.status);
  const groups = (await listing.clone().json()).groups;
  const files = SHELL.filter((f) => f !== 'files.json');
  for (const group of groups) {
    for (const name of group.files) files.push('android/' + name.split('/').map(encodeURIComponent).join('/'));
  }
  await cache.put('files.json', listing);
  // Six at a time, as the page fetches; every one must arrive.
  const queue = files.slice();
  async function worker() {
    while (queue.length > 0) {
      const path = queue.shift();
      const response = await fetch(path, { cache: 'reload' });
      if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
      await cache.put(path, response);
    }
  }
  await Promise.all([worker(), worker(), worker(), worker(), worker(), worker()]);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    fillCache().catch(async (e) => {
      await caches.delete(CACHE); // half a build is no build
      throw e;
    })
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('vantrel-') && n !== CACHE).map((n) => caches.delete(n))))
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return; // the test protocol's posts, the leaderboard's
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (path === '') path = 'index.html';
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // The page's options are after "?": the page is the same for all of them.
      const kept = await cache.match(path);
      return kept || fetch(request);
    })
  );
});
