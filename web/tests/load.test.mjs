// Loading the page: dist/ holds exactly what the page loads, each file also
// compressed, served compressed; the page is installable and starts with no
// network once visited, also under a path of a site; a file that does not
// load and a browser without JavaScript get a Spanish message that says what
// failed and what to do.  Each case has a profile of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { gunzipSync, brotliDecompressSync } from 'node:zlib';
import { browserForFile, servePage, openAtMain, headlessScreen, DIST_DIR } from './page.mjs';

const b = browserForFile();

// The files of dist/, without their compressed copies.
const distFiles = () => readdirSync(DIST_DIR).filter(n => !/\.(gz|br)$/.test(n)).sort();
const withBrotli = () => !!process.env.VOCA_BROTLI;

// A fresh profile, closed after test `t`.
async function freshPage(t) {
  const context = await b.chrome.browser.createBrowserContext();
  t.after(() => context.close());
  return { context, page: await context.newPage() };
}

// A server of its own for test `t`, closed after it.
async function ownServer(t, options) {
  const server = await servePage(options);
  t.after(() => server.close());
  return server;
}

// Waits until the page is controlled by its service worker, which has then
// kept every file.
async function serviceWorkerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
}

test('every file in dist/ has its compressed copies, the same bytes', t => {
  if (!b.chromium) return t.skip('tools missing');
  for (const name of distFiles()) {
    const bytes = readFileSync(join(DIST_DIR, name));
    assert.deepEqual(gunzipSync(readFileSync(join(DIST_DIR, name + '.gz'))), bytes, `${name}.gz`);
    if (withBrotli()) {
      assert.deepEqual(brotliDecompressSync(readFileSync(join(DIST_DIR, name + '.br'))), bytes, `${name}.br`);
    } else {
      assert.equal(existsSync(join(DIST_DIR, name + '.br')), false);
    }
  }
});

test('the page loads exactly the files of dist/, compressed, once each, and is installable', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const server = await ownServer(t);
  // The browser's own profile: a page is not installable from a private one.
  const context = b.chrome.browser.defaultBrowserContext();
  const page = await context.newPage();
  const loads = {};
  page.on('request', request => {
    const name = new URL(request.url()).pathname.slice(1);
    loads[name] = (loads[name] || 0) + 1;
  });
  await openAtMain(context, server.url, page);
  await serviceWorkerReady(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'installable');
  const { url, errors } = await cdp.send('Page.getAppManifest');
  assert.ok(url.endsWith('/manifest.webmanifest'));
  assert.deepEqual(errors, []);

  const requested = [...new Set(server.requests.map(r => r.path.slice(1) || 'index.html'))].sort();
  assert.deepEqual(requested, distFiles(), 'what is asked for is what dist/ holds');
  assert.ok(server.requests.every(r => r.status === 200), 'nothing missing');
  for (const r of server.requests) {
    assert.equal(r.encoding, withBrotli() ? 'br' : 'gzip', `${r.path} compressed`);
  }
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    assert.equal(loads[name], 1, `the page loads ${name} once`);
  }
  await page.close();
});

test('once visited, the page starts with no network, also under a path of a site', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const server = await ownServer(t, { prefix: '/diccionario/voca/' });
  const { context, page } = await freshPage(t);
  await openAtMain(context, server.base, page);
  await serviceWorkerReady(page);
  await server.close();

  await page.reload();
  const v = await openAtMain(context, server.base, page);
  assert.equal(v.page.url(), server.base);
  assert.deepEqual((await v.screen()).cells, headlessScreen([]).cells);
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '');
});

// Each file of the page missing on the server: the program's own files stop
// it with a message naming the file; without the others it runs.
const MISSING = [
  { name: 'index.js', stops: true },
  { name: 'index.wasm', stops: true },
  { name: 'index.data', stops: true },
  { name: 'sw.js', stops: false },
  { name: 'manifest.webmanifest', stops: false },
  { name: 'icon-192.png', stops: false },
];

for (const missing of MISSING) {
  test(`${missing.name} missing on the server: ${missing.stops ? 'a message says so' : 'the page runs'}`,
       async t => {
    if (!b.chromium) return t.skip('tools missing');
    const server = await ownServer(t, { missing: [missing.name] });
    const { context, page } = await freshPage(t);
    // Every text the loading line shows, as it shows it.
    await page.evaluateOnNewDocument(() => {
      window.statusTexts = [];
      new MutationObserver(() => {
        const line = document.getElementById('status');
        if (line) window.statusTexts.push(line.textContent);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    if (missing.stops) {
      await page.goto(server.url);
      const expected = `No se ha podido cargar ${missing.name} (el servidor responde 404). Vuelva a cargar ` +
                       'la página; si sigue igual, a la copia del sitio le falta ese archivo.';
      await page.waitForFunction(text => document.getElementById('status').textContent === text,
                                 { timeout: 15000 }, expected);
      assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);
    } else {
      await openAtMain(context, server.url, page);
      assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '');
    }
    const texts = await page.evaluate(() => window.statusTexts);
    for (const text of texts) {
      assert.match(text, /^(|Cargando…|Cargando el diccionario… \d+ %|Arrancando…|No se ha podido cargar .*)$/,
                   'every text in Spanish');
    }
  });
}

test('without JavaScript the page says that it needs it', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { page } = await freshPage(t);
  await page.setJavaScriptEnabled(false);
  await page.goto(b.server.url);
  const text = await page.$eval('body', body => body.innerText);
  assert.equal(text.trim(), "El Voca's necesita JavaScript: actívelo para esta página en el navegador y " +
                            'vuelva a cargarla.');
});
