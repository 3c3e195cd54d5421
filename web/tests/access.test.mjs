// The page for screen readers: the canvas is a labelled image and the screen's
// text is in a polite live region, which follows the card, the menu's
// highlighted entry and its message, and is not rewritten by blinking.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, openAtMain, play } from './page.mjs';

const b = browserForFile();

// The page's accessibility tree as CDP gives it: its nodes, each with role,
// name, the text of its subtree and whether it is in a polite live region.
async function accessibilityTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map(n => [n.nodeId, n]));
  const text = n => n.role?.value === 'StaticText' ? (n.name?.value || '')
    : (n.childIds || []).map(id => byId.get(id)).filter(Boolean).map(text).join('\n');
  const polite = n => (n.properties || []).some(p => p.name === 'live' && p.value.value === 'polite');
  return nodes.map(n => ({ role: n.role?.value, name: n.name?.value || '', text: text(n), polite: polite(n) }));
}

// The lines of the card on a screen: the term, its kind and its definitions.
function cardLines(screen) {
  return [3, 4, 5, 6].map(r => screen.row(r).slice(1, 44).replace(/ +/g, ' ').trim()).filter(Boolean);
}

test('the canvas is a labelled image and the live region reads the card, the chosen entry and its help',
     async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  const region = async () => (await accessibilityTree(v.page)).find(n => n.polite && n.role === 'generic');

  const tree = await accessibilityTree(v.page);
  const image = tree.find(n => n.role === 'image');
  assert.ok(image, 'an image');
  assert.match(image.name, /^Pantalla de El Voca's, de 80 columnas por 25 filas/);

  const steps = [
    { keys: [], entry: 'Adelantar', help: 'Adelanta una ficha del diccionario ( A -> Z )' },
    { keys: [{ type: 'a' }, { type: 'a' }], entry: 'Adelantar', help: 'Adelanta una ficha del diccionario ( A -> Z )' },
    { keys: [{ press: 'ArrowRight' }], entry: 'Retroceder',
      help: 'Retrocede una ficha en la base de terminos ( Z -> A )' },
  ];
  for (const step of steps) {
    const shown = await play(v, step.keys);
    const lines = cardLines(shown);
    assert.ok(lines.length >= 2, 'a card with a term and a definition');
    await v.page.waitForFunction(line => document.getElementById('text').textContent.includes(line), {}, lines[0]);
    const live = await region();
    assert.ok(live, 'a polite live region');
    for (const line of lines) assert.ok(live.text.includes(line), `"${line}" in:\n${live.text}`);
    assert.ok(live.text.includes(`Opción elegida: ${step.entry}`), `the entry ${step.entry}`);
    assert.ok(live.text.includes(step.help), 'its help line');
    assert.ok(!/[│─┌┐└┘║═╔╗╚╝├┤]/.test(live.text), 'no frames read out');
  }
  await v.page.close();
});

test('blinking text does not rewrite the live region', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  await play(v, [{ type: 'm' }]);
  await v.page.waitForFunction(() => document.getElementById('text').textContent.includes("El Voca's"));
  assert.deepEqual(await v.page.evaluate(() => Module.vocaScreen.blinking()), { cursor: false, text: true },
                   'the about page blinks');
  const changes = await v.page.evaluate(() => new Promise(resolve => {
    let count = 0;
    const observer = new MutationObserver(records => { count += records.length; });
    observer.observe(document.getElementById('text'), { subtree: true, childList: true, characterData: true });
    // Several blinks of the text (each 16 frames of 70 Hz).
    setTimeout(() => { observer.disconnect(); resolve(count); }, 1500);
  }));
  assert.equal(changes, 0);
  await v.page.close();
});
