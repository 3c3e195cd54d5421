// A paste in the page does what a marked paste does in the terminal: into
// the search field it types what the field holds and the rest is dropped;
// on the main menu it is dropped whole, so its letters choose nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, headlessScreen, openAtMain, play, stepCodes } from './page.mjs';

const b = browserForFile();

async function paste(v, text) {
  await v.page.evaluate(text => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true }));
  }, text);
  await v.settle();
}

test('a paste into the search field fills it and the rest is dropped', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  await play(v, [{ type: 'b' }]);
  await paste(v, 'disco duro externo usb');
  const shown = await v.screen();
  // Typing the field's fifteen characters ends it the same way.
  const expected = headlessScreen(stepCodes([{ type: 'b' }, { type: 'disco duro exte' }]));
  assert.equal(shown.text(), expected.text());
  assert.equal(expected.ended, false);
  assert.deepEqual(v.errors, []);
  await v.page.close();
});

test('a paste on the main menu is dropped whole', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  await play(v, [{ type: 'a' }]);
  await paste(v, 'sj');
  // Typed after it, a key acts as ever.
  const shown = await play(v, [{ type: 'a' }]);
  const expected = headlessScreen(stepCodes([{ type: 'a' }, { type: 'a' }]));
  assert.equal(shown.text(), expected.text());
  assert.deepEqual(v.errors, []);
  await v.page.close();
});
