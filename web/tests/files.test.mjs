// The page's files: "!" during the title rebuilds the index, which the
// browser keeps and the next load uses; the SPK copy is kept too; "Salir"
// shows the closing screen and starts again.  Each case has a profile of its
// own (a fresh browser context), as a first visit would.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { browserForFile, VocaPage, openAtMain, play, headlessScreen,
         DATA_DIR } from './page.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

async function freshPage() {
  const context = await b.chrome.browser.createBrowserContext();
  const page = await context.newPage();
  return { context, page };
}

// Files of a folder of the page's file system: {name: {bytes, mtime}}.
async function folder(v, which) {
  await v.page.evaluate(() => Module.vocaFiles.idle());
  return v.page.evaluate(which => {
    const dir = which === 'store' ? Module.vocaStore : '/voca';
    const out = {};
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      out[name] = { bytes: Array.from(FS.readFile(dir + '/' + name)), mtime: FS.stat(dir + '/' + name).mtime.getTime() };
    }
    return out;
  }, which);
}

// Opens the page in `page` with keys pressed during the title.
async function openWithTitleKeys(page, keys) {
  const v = await VocaPage.attach(page, b.server.url);
  await page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.presents > 0,
                             { timeout: 10000, polling: 10 });
  await v.type(keys);
  await v.mainScreen(30000);
  await v.settle();
  return v;
}

test('"!" during the title rebuilds the index, and the next load finds it', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  let v = await openWithTitleKeys(page, '!');
  const stored = await folder(v, 'store');
  assert.ok(stored['XAN_TER.NTX'], 'the rebuilt index is kept');
  const here = await folder(v, 'folder');
  assert.deepEqual(stored['XAN_TER.NTX'].bytes, here['XAN_TER.NTX'].bytes);
  assert.deepEqual(Object.keys(stored), ['XAN_TER.NTX'], 'only what the program wrote is kept');

  await page.reload();
  v = await openWithTitleKeys(page, ' ');
  const again = await folder(v, 'store');
  assert.equal(again['XAN_TER.NTX'].mtime, stored['XAN_TER.NTX'].mtime, 'the same file, not a new build');
  assert.deepEqual((await folder(v, 'folder'))['XAN_TER.NTX'].bytes, stored['XAN_TER.NTX'].bytes,
                   'the program opens the kept index');
  assert.deepEqual((await v.screen()).cells, headlessScreen([]).cells, 'and it orders the terms');
  await context.close();
});

test('without "!" nothing is kept', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  const v = await openWithTitleKeys(page, ' ');
  assert.deepEqual(await folder(v, 'store'), {});
  await context.close();
});

test('the SPK copy of the about pages is kept across a reload', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  let v = await openWithTitleKeys(page, ' ');
  assert.equal((await folder(v, 'folder')).SPK, undefined, 'no SPK before');
  await play(v, [{ type: 'm' }, { press: 'Enter' }, { press: 'Enter' }, { press: 'Enter' }]);
  const z0 = Array.from(readFileSync(join(DATA_DIR, 'Z0.XAN')));
  assert.deepEqual((await folder(v, 'store')).SPK.bytes, z0);

  await page.reload();
  v = await openWithTitleKeys(page, ' ');
  assert.deepEqual((await folder(v, 'folder')).SPK.bytes, z0);
  await context.close();
});

test('"Salir" shows the closing text and a key starts again', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  const v = await openWithTitleKeys(page, ' ');
  const shown = await play(v, [{ type: 's' }]);
  const expected = headlessScreen([115]);
  assert.ok(expected.ended);
  const closing = expected.rows().slice(0, expected.cursor[0]).map(r => r.trimEnd());
  assert.deepEqual(shown.rows().slice(0, closing.length).map(r => r.trimEnd()), closing);
  assert.equal(shown.row(closing.length + 1).trimEnd(), 'Pulse una tecla para volver a empezar.');
  assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);

  await Promise.all([page.waitForNavigation(), v.press('Enter')]);
  await openWithTitleKeys(page, ' ');
  await context.close();
});

test('keys the browser would take stay in the page', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  const v = await openWithTitleKeys(page, ' ');
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', e => window.prevented.push([e.key, e.ctrlKey, e.defaultPrevented]));
  });
  await v.press('Backspace', 'F1', 'Tab', 'Escape');
  await page.keyboard.down('Control');
  await page.keyboard.press('w');
  await page.keyboard.press('PageDown');
  await page.keyboard.up('Control');
  const seen = await page.evaluate(() => window.prevented.filter(([key]) => key !== 'Control'));
  assert.deepEqual(seen, [['Backspace', false, true], ['F1', false, true], ['Tab', false, true],
                          ['Escape', false, true], ['w', true, true], ['PageDown', true, true]]);
  await context.close();
});

test('a page with another table does not use the index kept for the old one', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, page } = await freshPage();
  let v = await openWithTitleKeys(page, '!');
  const oldStore = await page.evaluate(() => Module.vocaStore);
  assert.ok((await folder(v, 'store'))['XAN_TER.NTX']);

  // The same site serving a page built from another table: its script names
  // another store.  (The browser's cache would keep the old script.)
  await page.setCacheEnabled(false);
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
  assert.deepEqual(await folder(v, 'store'), {}, 'a new, empty store');
  const packaged = Array.from(readFileSync(join(DATA_DIR, 'XAN_TER.NTX')));
  assert.deepEqual((await folder(v, 'folder'))['XAN_TER.NTX'].bytes, packaged, 'the packaged index');
  await context.close();
});
