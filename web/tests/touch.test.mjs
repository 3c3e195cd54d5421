// The page on a phone, with fingers only: a tap shortens the title, a tap on
// a prompt chooses it, the device's keyboard types into the search field (a
// term with "ñ"), the row of PC keys pages a help sheet and leaves it, taps
// go through the about pages, and a whole quiz is played; every screen as
// the headless console shows it after the same keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, VocaPage, headlessScreen, keptFiles, KEY_CODES, cp437 } from './page.mjs';
import { playWholeQuiz } from './quiz_play.mjs';

const b = browserForFile();

// A phone's window, one device pixel a CSS pixel, touch and no mouse.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// What a tap gives where the program waits for any key.
const TAP = ' '.charCodeAt(0);
// The keys a tap on prompt `index` of a menu gives.
const choose = index => [KEY_CODES.Home, ...Array(index).fill(KEY_CODES.ArrowDown), KEY_CODES.Enter];

// The fingers' way through the quiz.
const FINGERS = {
  anyKey: v => v.tapCell(12, 40, 1),
  answer: async (v, text) => {
    const s = await v.typeOnDevice(text);
    return text.length < 15 ? v.tapKey('Enter') : s;
  },
  escape: v => v.tapKey('Escape'),
};

async function phonePage() {
  const context = await b.chrome.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const v = await VocaPage.attach(page, b.server.url);
  await v.firstFrame();
  return { context, v };
}

test('on a phone the picture fills the width and the PC keys are under it', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, v } = await phonePage();
  const layout = await v.page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const keys = document.getElementById('pc-keys');
    return { width: screen.width, bottom: screen.bottom, hidden: keys.hidden, keysTop: keys.getBoundingClientRect().top,
             labels: Array.from(keys.querySelectorAll('button'), k => k.textContent),
             help: document.getElementById('help').textContent };
  });
  assert.equal(layout.width, PHONE.width);
  assert.equal(layout.hidden, false);
  assert.ok(layout.keysTop >= layout.bottom, 'under the picture');
  assert.deepEqual(layout.labels, ['Esc', '←', '↑', '↓', '→', 'Re Pág', 'Av Pág', 'Inicio', 'Fin', 'Intro', '!', '⌨']);
  assert.match(layout.help, /^Toque una orden para elegirla/);
  await context.close();
});

test('a whole journey with fingers: a search with ñ, a help sheet, the about pages, the quiz', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, v } = await phonePage();
  // The keys the page has given the program after the title.
  const given = [];
  const same = async (what, shown) => {
    const expected = headlessScreen(given);
    assert.equal(shown.text(), expected.text(), what);
    assert.deepEqual(shown.cells, expected.cells, `${what}: attributes`);
  };

  await v.tapCell(12, 40, 1);  // the title, cut short
  await v.mainScreen(30000);
  await v.settle();

  let s = await v.tapPrompt('Buscar');
  given.push(...choose(2));
  assert.equal(s.row(18).slice(10, 18), 'Termino:', 'the search field is open');
  s = await v.typeOnDevice('CONTRASEÑA');
  s = await v.tapKey('Enter');
  given.push(...cp437('CONTRASEÑA'), KEY_CODES.Enter);
  assert.match(s.row(3), /CONTRASEÑA/);
  await same('the term found', s);

  s = await v.tapPrompt('Hoja de ayuda');
  given.push(...choose(5));
  await same('the help-sheet menu', s);
  s = await v.tapPrompt(1);
  given.push(...choose(1));
  await same('the second sheet', s);
  s = await v.tapKey('PageDown');
  given.push(KEY_CODES.PageDown);
  await same('the sheet paged down', s);
  s = await v.tapKey('Escape');
  given.push(KEY_CODES.Escape);
  await same('back from the sheet', s);

  s = await v.tapPrompt('Marlin');
  given.push(...choose(3));
  for (let page = 2; page <= 4; ++page) {
    s = await v.tapCell(12, 40, 1);
    given.push(TAP);
    await same(page <= 3 ? `about page ${page}` : 'back from the about pages', s);
  }
  assert.ok(s.row(21).startsWith('│COMANDOS:'));

  await playWholeQuiz(v, FINGERS, v => v.tapPrompt('Juego'));
  await context.close();
});

// Where the program waits in a menu, a tap beside every prompt gives no key;
// where it edits a field, a tap opens the keyboard and gives none either.
test('a tap off the prompts gives no key', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, v } = await phonePage();
  await v.tapCell(12, 40, 1);
  const main = await v.mainScreen(30000);
  await v.settle();
  const before = await v.pushed();
  for (const [row, col] of [[12, 40], [21, 1], [22, 40], [0, 0]]) await v.tapCell(row, col, 0);
  // A key after them: the first key the page queued is that one.
  await v.tapKey('ArrowRight');
  assert.equal(await v.pushed(), before + 1, 'only the key');
  const s = await v.screen();
  assert.deepEqual(s.cells, headlessScreen([KEY_CODES.ArrowRight]).cells);
  assert.notDeepEqual(s.cells, main.cells);
  await context.close();
});

// The hidden switch and the way out with fingers: "!" from the row of keys
// during the title rebuilds the index, "Salir" ends, and a tap starts again.
test('on a phone "!" during the title rebuilds the index, and after Salir a tap starts again', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const { context, v } = await phonePage();
  await v.tapKey('!');
  await v.mainScreen(30000);
  await v.settle();
  assert.ok((await keptFiles(v.page))['XAN_TER.NTX'], 'the rebuilt index is kept');

  const closing = await v.tapPrompt('Salir');
  assert.match(closing.text(), /Pulse una tecla para volver a empezar\./);
  const middle = await v.page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await Promise.all([v.page.waitForNavigation(), v.page.touchscreen.tap(middle.x, middle.y)]);
  await v.page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.presents > 0);
  await context.close();
});
