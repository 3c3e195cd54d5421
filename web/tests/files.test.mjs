// The page's files: "!" during the title rebuilds the index, which the
// browser keeps and the next load uses; the SPK copy is kept too; "Salir"
// shows the closing screen and starts again.  A storage that refuses to keep
// anything, and a kept index that is damaged, are survived.  Each case has a
// profile of its own (a fresh browser context), as a first visit would.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { browserForFile, VocaPage, play, headlessScreen, keptFiles, putKept, folderFiles, linesBelow,
         DATA_DIR, KEY_CODES } from './page.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

const STORAGE_NOTICE = 'El navegador no deja guardar archivos: los cambios de esta visita no se conservarán.';
const DROPPED_NOTICE = 'El archivo XAN_TER.NTX guardado en este navegador no se pudo abrir: se ha descartado ' +
                       'y al volver a empezar se usará el del diccionario.';
const START_AGAIN = 'Pulse una tecla para volver a empezar.';

async function freshPage() {
  const context = await b.chrome.browser.createBrowserContext();
  const page = await context.newPage();
  return { context, page };
}

// Opens the page in `page` with keys pressed during the title, up to the
// program's first wait after it.
async function openWithTitleKeys(page, keys, mainScreen = true) {
  const v = await VocaPage.attach(page, b.server.url);
  await v.firstFrame();
  await v.type(keys);
  if (mainScreen) await v.mainScreen(30000);
  await v.settle();
  return v;
}

// The closing screen as the headless console leaves it after `keys`: its
// rows above the cursor, trailing blanks removed.
function closingRows(keys) {
  const expected = headlessScreen(keys);
  assert.ok(expected.ended);
  return expected.rows().slice(0, expected.cursor[0]).map(r => r.trimEnd());
}

// Each case has a page of its own; a few run at once, as the title of each
// takes its seconds.
describe('files', { concurrency: 4 }, () => {
  test('"!" during the title rebuilds the index, and the next load finds it', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    let v = await openWithTitleKeys(page, '!');
    const stored = await keptFiles(page);
    assert.deepEqual(Object.keys(stored), ['XAN_TER.NTX'], 'only what the program wrote is kept');
    assert.deepEqual(stored['XAN_TER.NTX'].bytes, (await folderFiles(page))['XAN_TER.NTX']);

    await page.reload();
    v = await openWithTitleKeys(page, ' ');
    const again = await keptFiles(page);
    assert.equal(again['XAN_TER.NTX'].mtime, stored['XAN_TER.NTX'].mtime, 'the same file, not a new build');
    assert.deepEqual((await folderFiles(page))['XAN_TER.NTX'], stored['XAN_TER.NTX'].bytes,
                     'the program opens the kept index');
    assert.deepEqual((await v.screen()).cells, headlessScreen([]).cells, 'and it orders the terms');
    assert.deepEqual((await linesBelow(page)).notices, []);
    await context.close();
  });

  test('without "!" nothing is kept', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    await openWithTitleKeys(page, ' ');
    assert.deepEqual(await keptFiles(page), {});
    await context.close();
  });

  test('the SPK copy of the about pages is kept across a reload', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    let v = await openWithTitleKeys(page, ' ');
    assert.equal((await folderFiles(page)).SPK, undefined, 'no SPK before');
    await play(v, [{ type: 'm' }, { press: 'Enter' }, { press: 'Enter' }, { press: 'Enter' }]);
    const z0 = Array.from(readFileSync(join(DATA_DIR, 'Z0.XAN')));
    assert.deepEqual((await keptFiles(page)).SPK.bytes, z0);

    await page.reload();
    v = await openWithTitleKeys(page, ' ');
    assert.deepEqual((await folderFiles(page)).SPK, z0);
    await context.close();
  });

  test('"Salir" shows the closing text and a key starts again', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    const v = await openWithTitleKeys(page, ' ');
    const shown = await play(v, [{ type: 's' }]);
    const closing = closingRows([115]);
    assert.deepEqual(shown.rows().slice(0, closing.length).map(r => r.trimEnd()), closing);
    assert.equal(shown.row(closing.length + 1).trimEnd(), START_AGAIN);
    assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);

    await Promise.all([page.waitForNavigation(), v.press('Enter')]);
    await openWithTitleKeys(page, ' ');
    await context.close();
  });

  // Ways the browser's storage refuses to keep the files, set up before the
  // page's scripts run.
  const STORAGE_FAILURES = [
    { name: 'a write refused for the quota', failsAtStart: false, setUp: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        if (this.transaction.mode === 'readwrite') throw new DOMException('la cuota', 'QuotaExceededError');
        return put.apply(this, arguments);
      };
    } },
    { name: 'a write whose transaction is aborted', failsAtStart: false, setUp: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        const request = put.apply(this, arguments);
        if (this.transaction.mode === 'readwrite') this.transaction.abort();
        return request;
      };
    } },
    { name: 'no IndexedDB at all', failsAtStart: true, setUp: () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    } },
    { name: 'an IndexedDB that refuses to open', failsAtStart: true, setUp: () => {
      IDBFactory.prototype.open = function () { throw new DOMException('cerrada', 'SecurityError'); };
    } },
  ];

  for (const failure of STORAGE_FAILURES) {
    test(`storage failing, ${failure.name}: the program goes on and says that nothing is kept`, async t => {
      if (!b.chromium) return t.skip('tools missing');
      const { context, page } = await freshPage();
      await page.evaluateOnNewDocument(failure.setUp);
      const v = await openWithTitleKeys(page, '!');
      assert.deepEqual((await v.screen()).cells, headlessScreen([]).cells, 'the rebuilt index is in use');
      assert.deepEqual((await linesBelow(page)).notices, [STORAGE_NOTICE]);
      assert.equal(await page.evaluate(() => Module.vocaFiles.isPersistent()), false);

      const shown = await play(v, [{ type: 's' }]);
      const closing = closingRows([115]);
      assert.deepEqual(shown.rows().slice(0, closing.length).map(r => r.trimEnd()), closing);
      assert.equal(shown.row(closing.length + 1).trimEnd(), START_AGAIN);
      assert.deepEqual(v.errors, [], 'no error escapes');

      await Promise.all([page.waitForNavigation(), v.press('Enter')]);
      await openWithTitleKeys(page, ' ');
      const notices = (await linesBelow(page)).notices;
      assert.deepEqual(notices, failure.failsAtStart ? [STORAGE_NOTICE] : [], 'said again when it fails again');
      await context.close();
    });
  }

  // Kept indexes that cannot serve: the program reports it as it would on the
  // terminal, the page drops the kept file, and the next start uses the
  // packaged index.
  const packagedIndex = () => readFileSync(join(DATA_DIR, 'XAN_TER.NTX'));
  const DAMAGED_INDEXES = [
    { name: 'garbage', bytes: () => Buffer.alloc(2048, 0x5A) },
    { name: 'an empty file', bytes: () => Buffer.alloc(0) },
    { name: 'half the real index', bytes: () => packagedIndex().subarray(0, packagedIndex().length / 2) },
  ];

  for (const damaged of DAMAGED_INDEXES) {
    test(`a kept index that is ${damaged.name} is dropped, and starting again uses the packaged one`, async t => {
      if (!b.chromium) return t.skip('tools missing');
      const { context, page } = await freshPage();
      let v = await openWithTitleKeys(page, ' ');
      await putKept(page, 'XAN_TER.NTX', damaged.bytes());

      await page.reload();
      v = await openWithTitleKeys(page, ' ', false);
      const shown = await v.waitScreen('the closing screen', s => s.text().includes(START_AGAIN), 30000);
      assert.equal(shown.row(0).trimEnd(), 'Proc VOCAS line 17, index file corrupted');
      assert.deepEqual((await linesBelow(page)).notices, [DROPPED_NOTICE]);
      assert.deepEqual(await keptFiles(page), {}, 'the kept index is gone');

      await Promise.all([page.waitForNavigation(), v.press('Enter')]);
      v = await openWithTitleKeys(page, ' ');
      assert.deepEqual((await v.screen()).cells, headlessScreen([]).cells, 'the main screen on the packaged index');
      assert.deepEqual((await folderFiles(page))['XAN_TER.NTX'], Array.from(packagedIndex()));
      assert.deepEqual((await linesBelow(page)).notices, []);
      await context.close();
    });
  }

  // Keys pressed at the main menu or in the help-sheet viewer: taken by the
  // program (the event's default prevented) or left to the browser.
  const KEYS = [
    { keys: ['Backspace'], taken: true },
    { keys: ['F1'], taken: true },
    { keys: ['Tab'], taken: true },
    { keys: ['Escape'], taken: true },
    { keys: ['Control', 'w'], taken: true },
    { keys: ['Control', 'PageDown'], taken: true },
    { keys: ['Control', 'r'], taken: false },
    { keys: ['Control', 'l'], taken: false },
    { keys: ['Control', 'f'], taken: false },
    { keys: ['Control', 'p'], taken: false },
    { keys: ['Control', '+'], taken: false },
    { keys: ['Control', '-'], taken: false },
    { keys: ['Control', '0'], taken: false },
    { keys: ['Control', 'v'], taken: false },
    { keys: ['Control', 'Shift', 'I'], taken: false },
    { keys: ['Meta', 'r'], taken: false },
    { keys: ['Alt', 'd'], taken: false },
    { keys: ['F5'], taken: false },
    { keys: ['F12'], taken: false },
    // In the viewer Ctrl-R is its PgUp and Ctrl-F a word on: the program's.
    { keys: ['Control', 'r'], viewer: true, taken: true },
    { keys: ['Control', 'f'], viewer: true, taken: true },
    { keys: ['Control', 'l'], viewer: true, taken: false },
  ];

  test('the keys that the program reads are its own, the others stay the browser\'s', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    const v = await openWithTitleKeys(page, ' ');
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', e => window.seen.push(e.defaultPrevented));
    });
    let inViewer = false;
    for (const c of KEYS) {
      if (!!c.viewer !== inViewer) {
        await play(v, [{ type: 'h' }, { press: 'Enter' }, { press: 'PageDown' }]);
        inViewer = true;
      }
      await page.evaluate(() => { window.seen = []; });
      for (const key of c.keys) await page.keyboard.down(key);
      for (const key of [...c.keys].reverse()) await page.keyboard.up(key);
      const last = await page.evaluate(() => window.seen[window.seen.length - 1]);
      assert.equal(last, c.taken, `${c.keys.join('+')}${c.viewer ? ' in the viewer' : ''}`);
    }
    await v.settle();
    // The keys taken did the program's work, Ctrl-R and Ctrl-F the viewer's:
    // as on the headless console.
    const ctrl = letter => letter.charCodeAt(0) - 96;
    const codes = [KEY_CODES.Backspace, KEY_CODES.F1, KEY_CODES.Tab, KEY_CODES.Escape, ctrl('w'),
                   KEY_CODES.CtrlPageDown, 'h'.charCodeAt(0), KEY_CODES.Enter, KEY_CODES.PageDown, ctrl('r'), ctrl('f')];
    assert.deepEqual((await v.screen()).cells, headlessScreen(codes).cells);
    await context.close();
  });

  test('a page with another table does not use the index kept for the old one', async t => {
    if (!b.chromium) return t.skip('tools missing');
    const { context, page } = await freshPage();
    // Every load from the network, past the service worker, which would keep
    // the old script.
    await page.setBypassServiceWorker(true);
    await page.setCacheEnabled(false);
    let v = await openWithTitleKeys(page, '!');
    const oldStore = await page.evaluate(() => Module.vocaStore);
    assert.ok((await keptFiles(page))['XAN_TER.NTX']);

    // The same site serving a page built from another table: its script names
    // another store.
    await page.setRequestInterception(true);
    page.on('request', async request => {
      if (!request.url().endsWith('/index.js')) return request.continue();
      const body = await (await fetch(request.url())).text();
      assert.ok(body.includes(oldStore));
      await request.respond({ contentType: 'application/javascript',
                              body: body.replace(oldStore, oldStore.slice(0, -4) + 'beef') });
    });
    await page.reload();
    v = await openWithTitleKeys(page, ' ');
    assert.notEqual(await page.evaluate(() => Module.vocaStore), oldStore);
    assert.deepEqual(await keptFiles(page), {}, 'a new, empty store');
    assert.deepEqual((await folderFiles(page))['XAN_TER.NTX'], Array.from(packagedIndex()), 'the packaged index');
    await context.close();
  });
});
