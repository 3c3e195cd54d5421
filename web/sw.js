// The page's service worker: it keeps every file of the page in a cache of
// its own on the first visit, so that later visits start with no network.
// The build fills in the version (a digest of the files) and their list; a
// new build is a new worker, which fills a new cache and drops the old ones
// of the same place.  Files are answered from the cache first, then from the
// network.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'voca ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache, which may hold files of an older build.
    await cache.addAll(FILES.map(name => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
  })());
});
