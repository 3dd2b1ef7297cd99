// The published page's service worker: it keeps the page's files, all of
// them, on the first visit, and serves them from there, so that the page
// opens and works offline. A new page comes with a new cache name, which
// replaces the old cache.
'use strict';

const cache = '@@cache@@';
const archivos = [/*@@archivos@@*/];

self.addEventListener('install', (evento) => {
  evento.waitUntil(caches.open(cache).then((c) => c.addAll(archivos)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (evento) => {
  evento.waitUntil(
    caches.keys()
      .then((nombres) => Promise.all(nombres.filter((n) => n !== cache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (evento) => {
  if (evento.request.method !== 'GET') return;
  evento.respondWith(
    caches.open(cache)
      .then((c) => c.match(evento.request, { ignoreSearch: true }))
      .then((guardada) => guardada || fetch(evento.request)),
  );
});
