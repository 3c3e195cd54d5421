// The shared harness of the browser tests: the folder to deploy (dist/)
// served on localhost, Debian's chromium driven headless through
// puppeteer-core, the page's screen read back as cells, and the same program
// on the headless console (under node) to compare it with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve } from '../tools/serve.mjs';

export const WEB_DIR = process.env.VOCA_WEB_DIR || new URL('../../build-web', import.meta.url).pathname;
export const DIST_DIR = join(WEB_DIR, 'dist');
export const DATA_DIR = process.env.VOCA_DATA_DIR || join(WEB_DIR, 'package');
export const ROWS = 25, COLS = 80;

// What a test needs that may be missing: a reason to skip it (locally) or to
// fail it (in CI, where everything must be there).
export async function missingTool() {
  let chromium = null;
  try {
    chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (e) { /* not on PATH */ }
  if (!chromium) return { reason: 'chromium is not installed (Debian package chromium)' };
  try {
    await import('puppeteer-core');
  } catch (e) {
    return { reason: 'puppeteer-core is not installed (npm ci in web/)' };
  }
  if (!existsSync(join(DIST_DIR, 'index.html'))) return { reason: `no page built in ${DIST_DIR} (make web)` };
  return { chromium };
}

// Skips the whole file with a printed reason when a tool is missing, unless
// in CI, where that is a failure.
export async function toolsOrSkip(t) {
  const tools = await missingTool();
  if (!tools.reason) return tools.chromium;
  if (process.env.CI === 'true') throw new Error(tools.reason);
  console.log(`skipped: ${tools.reason}`);
  t.skip(tools.reason);
  return null;
}

// The folder to deploy served on a free port of the loopback (options as
// serve() takes them: a path prefix, files missing).  `url` is its page.
export async function servePage(options = {}) {
  const served = await serve(DIST_DIR, options);
  return Object.assign(served, { base: served.url, url: served.url + 'index.html' });
}

// Chromium headless with a new, empty profile.
export async function launch(chromium) {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'voca-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           defaultViewport: { width: 1024, height: 768 } });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Code page 437 as Unicode, to read the page's cells as text.
const LOW = '\u0020☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const HIGH = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
export function glyph(byte) {
  if (byte < 32) return LOW[byte];
  if (byte === 127) return '⌂';
  if (byte < 128) return String.fromCharCode(byte);
  return HIGH[byte - 128];
}
// A text in code page 437 bytes (for typing and comparing).
export function cp437(text) {
  return Array.from(text, ch => {
    const code = ch.codePointAt(0);
    if (code >= 32 && code < 127) return code;
    const i = HIGH.indexOf(ch);
    if (i < 0) throw new Error(`no code page 437 byte for ${ch}`);
    return i + 128;
  });
}

// A screen: 4000 numbers, character and attribute of each cell.
export class Screen {
  constructor(cells) { this.cells = Array.from(cells); }
  ch(row, col) { return this.cells[(row * COLS + col) * 2]; }
  attr(row, col) { return this.cells[(row * COLS + col) * 2 + 1]; }
  row(r) {
    let text = '';
    for (let c = 0; c < COLS; ++c) text += glyph(this.ch(r, c));
    return text;
  }
  rows() { return Array.from({ length: ROWS }, (_, r) => this.row(r)); }
  text() { return this.rows().join('\n'); }
}

// The program on the headless console with `keys` after the title: the
// screen where the keys run out.  It runs in a copy of the dictionary folder,
// which it may write to (SPK) as the page does to its own.
export function headlessScreen(keys, dataDir = DATA_DIR) {
  const folder = mkdtempSync(join(tmpdir(), 'voca-headless-'));
  let out;
  try {
    cpSync(dataDir, folder, { recursive: true });
    out = execFileSync('node', [join(WEB_DIR, 'headless_screen.js'), folder, ...keys.map(String)],
                       { encoding: 'utf8' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const result = JSON.parse(out);
  return Object.assign(new Screen(result.cells), {
    cursor: result.cursor, border: result.border, ended: result.ended,
    pauseIterations: result.pause_iterations, refreshWaits: result.refresh_waits,
  });
}

// One page of the program in the browser.
export class VocaPage {
  constructor(page) { this.page = page; }

  static async open(browser, url) {
    return VocaPage.attach(await browser.newPage(), url);
  }

  // Loads the page in the tab `page`.
  static async attach(page, url) {
    const errors = [];
    page.on('pageerror', e => errors.push(e));
    await page.evaluateOnNewDocument(PAGE_HELPERS);
    await page.goto(url);
    const voca = new VocaPage(page);
    voca.errors = errors;
    return voca;
  }

  // Waits for the program's first frame on the page.
  async firstFrame() {
    await this.page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.presents > 0,
                                    { timeout: 10000, polling: 10 });
  }

  async screen() {
    return new Screen(await this.page.evaluate(() => Array.from(Module.vocaScreen.cells)));
  }

  // Waits until `test(screen)` holds; fails with the last screen shown.
  async waitScreen(what, test, timeoutMs = 15000) {
    const deadline = Date.now() + timeoutMs;
    let screen = null;
    for (;;) {
      try {
        screen = await this.screen();
        if (test(screen)) return screen;
      } catch (e) { /* the module is not up yet */ }
      if (Date.now() > deadline) {
        throw new Error(`timed out waiting for ${what}; the screen:\n${screen ? screen.text() : '(none)'}`);
      }
      await new Promise(r => setTimeout(r, 30));
    }
  }

  // Waits for the program to wait for a key with every key taken.
  async settle() {
    await this.page.waitForFunction(() => Module.vocaKeys.pending() === 0 && Module.vocaKeys.waiting(),
                                    { timeout: 15000, polling: 20 });
  }

  async press(...keys) {
    for (const key of keys) await this.page.keyboard.press(key);
  }

  // Types `text` as a keyboard of the right layout would: a key-down event
  // for each character, whatever the test machine's layout.
  async type(text) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    for (const ch of text) {
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
    }
  }

  // Types an accented letter as a Spanish keyboard does: the accent's dead
  // key, then the letter's key, which gives the accented letter.
  async typeAccented(letter) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Dead', code: 'Quote' });
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Dead', code: 'Quote' });
    await this.type(letter);
  }

  // How many keys the page has queued for the program so far.
  async pushed() {
    return this.page.evaluate(() => Module.vocaKeys.pushed());
  }

  // Waits for `count` keys after the `before`th to reach the program, then
  // for it to wait again with all of them taken: what a tap or a button of
  // the page gives arrives with its click, after the touch that made it.
  async keysArrived(before, count) {
    await this.page.waitForFunction(n => Module.vocaKeys.pushed() >= n, { timeout: 15000, polling: 10 },
                                    before + count);
    await this.settle();
  }

  // Taps the cell (row, col) of the screen with a finger and waits for the
  // `keys` keys the tap gives; returns the screen then.
  async tapCell(row, col, keys) {
    const before = await this.pushed();
    const at = await this.page.evaluate((row, col) => {
      const g = Module.vocaScreen.geometry, r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.left + (g.EDGE + (col + 0.5) * g.CELL_W) * r.width / g.WIDTH,
               y: r.top + (g.EDGE + (row + 0.5) * g.CELL_H) * r.height / g.HEIGHT };
    }, row, col);
    await this.page.touchscreen.tap(at.x, at.y);
    if (keys > 0) await this.keysArrived(before, keys);
    return this.screen();
  }

  // Taps the prompt of the menu the program waits in that begins with
  // `which` (a text), or the prompt numbered `which` from 0; returns the
  // screen of what it chose.
  async tapPrompt(which) {
    const wait = await this.page.evaluate(() => Module.vocaKeys.expected());
    assert.equal(wait.kind, 'menu', 'the program waits in a menu');
    const screen = await this.screen();
    const index = typeof which === 'number' ? which
      : wait.spans.findIndex(s => screen.row(s.row).slice(s.col, s.col + s.width).trim().startsWith(which));
    assert.ok(index >= 0 && index < wait.spans.length, `no prompt ${JSON.stringify(which)}`);
    const span = wait.spans[index];
    return this.tapCell(span.row, span.col + Math.floor(span.width / 2), index + 2);
  }

  // Taps the key of the row under the picture whose key name is `key`.
  async tapKey(key) {
    const before = await this.pushed();
    await (await this.page.$(`#pc-keys button[data-key="${key}"]`)).tap();
    await this.keysArrived(before, 1);
    return this.screen();
  }

  // Types `text` with the device's own keyboard: a tap on the entry field
  // the program edits, which gives the hidden field the focus, then the
  // text as such a keyboard inserts it.
  async typeOnDevice(text) {
    const wait = await this.page.evaluate(() => Module.vocaKeys.expected());
    assert.equal(wait.kind, 'field', 'the program edits a field');
    await this.tapCell(wait.spans[0].row, wait.spans[0].col, 0);
    await this.page.waitForFunction(() => document.activeElement === document.getElementById('typing'));
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    const before = await this.pushed();
    await this.cdp.send('Input.insertText', { text });
    await this.keysArrived(before, [...text].length);
    return this.screen();
  }

  async mainScreen(timeoutMs = 15000) {
    return this.waitScreen('the main screen', s => s.row(21).startsWith('│COMANDOS:'), timeoutMs);
  }
}

// The sixteen colours as the console's own table gives them, read from its
// header, as "rrggbb" by attribute index.
export function vgaPalette() {
  const header = readFileSync(new URL('../../src/console/vga_palette.h', import.meta.url), 'utf8');
  const body = header.slice(header.indexOf('kVgaPalette'));
  const colours = [...body.matchAll(/\{0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2})\}/g)]
    .map(m => (m[1] + m[2] + m[3]).toLowerCase());
  if (colours.length !== 16) throw new Error('vga_palette.h: expected 16 colours');
  return colours;
}

// Saves a screenshot of the page at `path` and returns, for a cell or for a
// point of the border, how many of its pixels show each colour ("rrggbb").
export async function screenshotColours(page, path) {
  const bytes = await page.screenshot({ type: 'png' });
  writeFileSync(path, bytes);
  const png = Buffer.from(bytes).toString('base64');
  return {
    async cell(row, col) {
      return page.evaluate(async (png, row, col) => {
        const g = Module.vocaScreen.geometry;
        const x = g.EDGE + col * g.CELL_W, y = g.EDGE + row * g.CELL_H;
        return countColours(png, x, y, g.CELL_W, g.CELL_H);
      }, png, row, col);
    },
    async border() {
      return page.evaluate(async png => {
        const g = Module.vocaScreen.geometry;
        return countColours(png, 0, 0, g.WIDTH, g.EDGE);
      }, png);
    },
  };
}

// Installed in the page: counts the colours of the screenshot `png` (base64)
// over the area of the canvas's own pixels (x, y, w, h), inset by a pixel of
// the screenshot's so that no neighbour's edge is counted.
export const PAGE_HELPERS = `
window.countColours = async (png, x, y, w, h) => {
  const image = new Image();
  image.src = 'data:image/png;base64,' + png;
  await image.decode();
  const g = Module.vocaScreen.geometry;
  const rect = document.getElementById('screen').getBoundingClientRect();
  const ratio = window.devicePixelRatio;
  const sx = rect.width / g.WIDTH, sy = rect.height / g.HEIGHT;
  const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
  shot.drawImage(image, 0, 0);
  const left = Math.ceil((rect.left + x * sx) * ratio) + 1, top = Math.ceil((rect.top + y * sy) * ratio) + 1;
  const right = Math.floor((rect.left + (x + w) * sx) * ratio) - 1;
  const bottom = Math.floor((rect.top + (y + h) * sy) * ratio) - 1;
  const data = shot.getImageData(left, top, right - left, bottom - top).data;
  const counts = {};
  for (let i = 0; i < data.length; i += 4) {
    const hex = [data[i], data[i + 1], data[i + 2]].map(v => v.toString(16).padStart(2, '0')).join('');
    counts[hex] = (counts[hex] || 0) + 1;
  }
  return counts;
};

// The strokes of the glyph in cell (row, col) as the screenshot \`png\`
// (base64) shows them, for a glyph drawn in a colour whose red is \`lit\` on
// black: for each dot row of the glyph that has dots, across the cell (axis
// "x"), or each dot column, down the cell (axis "y"), how many device pixels
// of ink there are (a pixel of half the colour counts a half) and how many
// dots the font lights there.  The sums run over the cell and a pixel beyond
// each side, so that neighbouring cells must be blank.
window.strokes = async (png, row, col, axis, lit) => {
  const image = new Image();
  image.src = 'data:image/png;base64,' + png;
  await image.decode();
  const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
  shot.drawImage(image, 0, 0);
  const g = Module.vocaScreen.geometry;
  const font = Uint8Array.from(atob(Module.vgaFont), c => c.charCodeAt(0));
  const ch = Module.vocaScreen.cells[(row * g.COLS + col) * 2];
  const rect = document.getElementById('screen').getBoundingClientRect();
  const ratio = window.devicePixelRatio;
  const dotX = x => (rect.left + x * rect.width / g.WIDTH) * ratio;
  const dotY = y => (rect.top + y * rect.height / g.HEIGHT) * ratio;
  const x0 = g.EDGE + col * g.CELL_W, y0 = g.EDGE + row * g.CELL_H;
  const dot = (x, y) => {
    const bits = font[ch * g.CELL_H + y];
    return x < 8 ? (bits & (0x80 >> x)) !== 0 : ch >= 0xC0 && ch <= 0xDF && (bits & 1) !== 0;
  };
  const out = [];
  const ink = (x, y, w, h) => {
    const data = shot.getImageData(x, y, w, h).data;
    let sum = 0, partial = 0;
    for (let i = 0; i < data.length; i += 4) {
      const share = Math.min(1, data[i] / lit);
      sum += share;
      if (share > 0.02 && share < 0.98) ++partial;
    }
    return { ink: sum, partial };
  };
  const left = Math.floor(dotX(x0)) - 1, right = Math.ceil(dotX(x0 + g.CELL_W)) + 1;
  const top = Math.floor(dotY(y0)) - 1, bottom = Math.ceil(dotY(y0 + g.CELL_H)) + 1;
  if (axis === 'x') {
    for (let y = 0; y < g.CELL_H; ++y) {
      let dots = 0;
      for (let x = 0; x < g.CELL_W; ++x) dots += dot(x, y) ? 1 : 0;
      if (dots) out.push(Object.assign({ dots }, ink(left, Math.floor(dotY(y0 + y + 0.5)), right - left, 1)));
    }
  } else {
    for (let x = 0; x < g.CELL_W; ++x) {
      let dots = 0;
      for (let y = 0; y < g.CELL_H; ++y) dots += dot(x, y) ? 1 : 0;
      if (dots) out.push(Object.assign({ dots }, ink(Math.floor(dotX(x0 + x + 0.5)), top, 1, bottom - top)));
    }
  }
  return out;
};`;

// The console's codes of the keys the tests press, by puppeteer's names.
export const KEY_CODES = {
  Enter: 13, Escape: 27, Backspace: 8, Tab: 9,
  ArrowUp: 256, ArrowDown: 257, ArrowLeft: 258, ArrowRight: 259,
  Home: 260, End: 261, PageUp: 262, PageDown: 263, Insert: 264, Delete: 265, CtrlPageDown: 267, F1: 273,
};

// A journey's steps ({press: name} or {type: text}) as the key codes the
// headless console is given.
export function stepCodes(steps) {
  return steps.flatMap(step => step.press ? [KEY_CODES[step.press]] : cp437(step.type || step.accented));
}

// Opens the page and brings it to the main menu, the title cut short by a key
// (which the title takes).
export async function openAtMain(browser, url, page = null) {
  const v = page ? await VocaPage.attach(page, url) : await VocaPage.open(browser, url);
  await v.firstFrame();
  await v.press('Space');
  await v.mainScreen(30000);
  await v.settle();
  return v;
}

// Plays `steps` in the page, each when the program waits for a key.
export async function play(v, steps) {
  for (const step of steps) {
    if (step.press) await v.press(step.press);
    else if (step.accented) await v.typeAccented(step.accented);
    else await v.type(step.type);
    await v.settle();
  }
  return v.screen();
}

// One served page and one browser for the tests of a file: started before the
// first test (or left null, with the file's tests skipped, when a tool is
// missing) and closed after the last.  Fields: chromium, server, chrome.
export function browserForFile() {
  const b = { chromium: null, server: null, chrome: null };
  before(async t => {
    b.chromium = await toolsOrSkip(t);
    if (!b.chromium) return;
    b.server = await servePage();
    b.chrome = await launch(b.chromium);
  });
  after(async () => {
    if (b.chrome) await b.chrome.close();
    if (b.server) b.server.close();
  });
  return b;
}

// The files the browser keeps for the page, read from its IndexedDB store as
// the page lays it out (database Module.vocaStore, version 21, object store
// FILE_DATA, key "<store>/<NAME>", value {timestamp, mode, contents}):
// {NAME: {bytes, mtime}}.  Waits for the page's saving to end first.
export async function keptFiles(page) {
  await page.evaluate(() => Module.vocaFiles.idle());
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open(Module.vocaStore, 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readonly');
      const keys = tx.objectStore('FILE_DATA').getAllKeys(), values = tx.objectStore('FILE_DATA').getAll();
      tx.oncomplete = () => {
        const out = {};
        keys.result.forEach((key, i) => {
          const name = key.slice(Module.vocaStore.length + 1);
          out[name] = { bytes: Array.from(values.result[i].contents), mtime: values.result[i].timestamp.getTime() };
        });
        db.close();
        resolve(out);
      };
      tx.onerror = () => reject(tx.error);
    };
  }));
}

// Puts `bytes` in the page's store as the kept file `name`, as the page
// itself would have kept it.
export async function putKept(page, name, bytes) {
  await page.evaluate((name, bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open(Module.vocaStore, 21);
    open.onerror = () => reject(open.error);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
                                      Module.vocaStore + '/' + name);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onabort = () => reject(tx.error);
    };
  }), name, Array.from(bytes));
}

// The files of the program's folder in the page: {NAME: bytes}.
export async function folderFiles(page) {
  return page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/voca')) {
      if (name !== '.' && name !== '..') out[name] = Array.from(FS.readFile('/voca/' + name));
    }
    return out;
  });
}

// The lines under the picture: the status and the notices, once the page has
// stored what the program wrote (a failure to store is one of them).
export async function linesBelow(page) {
  await page.evaluate(() => Module.vocaFiles.idle());
  return page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    notices: Array.from(document.getElementById('notices').children, p => p.textContent),
  }));
}
