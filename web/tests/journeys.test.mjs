// Journeys through the screens in the page, each compared cell for cell with
// the same keys on the headless console: stepping, a search typed with "ñ",
// a help sheet paged down, the about pages.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, headlessScreen, openAtMain, play, stepCodes } from './page.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

const press = name => ({ press: name });
const type = text => ({ type: text });

const JOURNEYS = [
  { name: 'A steps forward', steps: [type('a'), type('a'), type('a')],
    check: s => assert.notEqual(s.row(3), '', 'a card') },
  { name: 'R steps back after A', steps: [type('a'), type('a'), type('r')] },
  { name: 'R on the first term stays there', steps: [type('r')] },
  { name: 'the menu moves with the arrows and chooses with Enter',
    steps: [press('ArrowRight'), press('ArrowLeft'), press('Enter'), press('End'), press('Home')] },
  { name: 'a search typed with ñ in capitals finds the term',
    steps: [type('b'), type('CONTRASEÑA'), press('Enter')],
    check: s => assert.match(s.row(3), /CONTRASEÑA/) },
  { name: 'a search typed with ñ in small letters lands past it (ñ is not upper-cased)',
    steps: [type('b'), type('contraseña'), press('Enter')] },
  { name: 'a search with accents typed through the dead key',
    steps: [type('b'), type('T'), { accented: 'é' }, type('CN'), { accented: 'ú' }, press('Enter')] },
  { name: 'a search edited with Backspace, Left and Del',
    steps: [type('b'), type('XAB'), press('Backspace'), press('ArrowLeft'), press('Delete'), type('Z'),
            press('Enter')] },
  { name: 'a search left with Esc', steps: [type('b'), type('MOD'), press('Escape')] },
  { name: 'the help-sheet menu', steps: [type('h')] },
  { name: 'a help sheet', steps: [type('h'), press('Enter')] },
  { name: 'a help sheet paged down', steps: [type('h'), press('Enter'), press('PageDown')] },
  { name: 'a help sheet paged down and up, then left',
    steps: [type('h'), press('ArrowDown'), press('Enter'), press('PageDown'), press('PageDown'),
            press('PageUp'), press('Escape')] },
  { name: 'the first about page', steps: [type('m')] },
  { name: 'the second about page', steps: [type('m'), press('Enter')] },
  { name: 'the third about page', steps: [type('m'), press('Enter'), press('Enter')] },
  { name: 'back from the about pages', steps: [type('m'), press('Enter'), press('Enter'), press('Enter')] },
];

// Each journey has a page of its own; a few run at once, as the title of
// each takes its ten seconds.
describe('journeys', { concurrency: 4 }, () => {
for (const journey of JOURNEYS) {
  test(journey.name, async t => {
    if (!b.chromium) return t.skip('tools missing');
    const v = await openAtMain(b.chrome.browser, b.server.url);
    const shown = await play(v, journey.steps);
    const expected = headlessScreen(stepCodes(journey.steps));
    assert.equal(shown.text(), expected.text());
    assert.deepEqual(shown.cells, expected.cells, 'attributes as on the headless console');
    const cursor = await v.page.evaluate(() => Module.vocaScreen.cursor());
    assert.deepEqual([cursor.row, cursor.col, cursor.visible], expected.cursor);
    if (journey.check) journey.check(shown);
    assert.deepEqual(v.errors, []);
    await v.page.close();
  });
}
});

test('blinking text blinks on the canvas', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  const page = await play(v, [type('m')]);
  const row = page.rows().findIndex(r => r.includes("El Voca's"));
  const col = page.row(row).indexOf("El Voca's");
  assert.ok(page.attr(row, col) & 0x80, 'the about page writes it blinking');
  // The letter's pixels on the canvas, sampled for a second: both phases show.
  const seen = new Set();
  for (let i = 0; i < 20; ++i) {
    seen.add(await v.page.evaluate((row, col) => {
      const g = Module.vocaScreen.geometry, k = Module.vocaScreen.scale().prescale;
      const data = document.getElementById('screen').getContext('2d')
        .getImageData((g.EDGE + col * g.CELL_W) * k, (g.EDGE + row * g.CELL_H) * k, g.CELL_W * k, g.CELL_H * k).data;
      let lit = 0;
      for (let i = 0; i < data.length; i += 4) lit += data[i] > 0 ? 1 : 0;
      return lit > 0 ? 'shown' : 'hidden';
    }, row, col));
    await new Promise(r => setTimeout(r, 50));
  }
  assert.deepEqual([...seen].sort(), ['hidden', 'shown']);
  await v.page.close();
});
