// A whole quiz in the page with the keyboard (quiz_play.mjs), and its tones
// with the page's audio and without any.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, openAtMain, play } from './page.mjs';
import { playWholeQuiz, KEYBOARD } from './quiz_play.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

test('a whole quiz of ten questions', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  await playWholeQuiz(v, KEYBOARD, v => play(v, [{ type: 'j' }]));
});

// A verdict's tone with the page's audio and without any: heard in one,
// silent in the other, and the quiz goes on in both.
const SOUND_CASES = [
  { name: 'a tone sounds through Web Audio after the first key', audio: true },
  { name: 'a page without audio plays its tones silently', audio: false },
];

for (const c of SOUND_CASES) {
  test(c.name, async t => {
    if (!b.chromium) return t.skip('tools missing');
    const context = await b.chrome.browser.createBrowserContext();
    const page = await context.newPage();
    if (!c.audio) {
      await page.evaluateOnNewDocument(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    }
    const v = await openAtMain(context, b.server.url, page);
    const s = await play(v, [{ type: 'j' }, { type: 'k' }, { press: 'Escape' }]);
    assert.match(s.row(23), /^La Palabra es: /, 'the verdict of an answer left blank');
    const played = await page.evaluate(() => Module.vocaSound.played);
    assert.deepEqual(played.map(p => [p.hertz, p.audible]), [[330, c.audio]]);
    // Silent again, the audio rests, as it costs the processor while it runs.
    if (c.audio) await page.waitForFunction(() => Module.vocaSound.context().state === 'suspended');
    assert.deepEqual(v.errors, []);
    await context.close();
  });
}
