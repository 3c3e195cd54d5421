// A whole quiz played in the page, with the keyboard or with fingers: ten
// terms picked by a key, answered right, wrong, in small letters, blank and
// with Esc; it checks the verdicts, the counters, the tones, and the main
// screen on the last term asked.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { play, glyph, DATA_DIR } from './page.mjs';

// The records of a dBASE III table as {FIELD: text}, each field at its full
// width, code page 437 shown as its glyphs.
//   header: 4 record count (32-bit), 8 header size, 10 record size (16-bit);
//   from 32, 32-byte field descriptors (name 0..10, length at 16) up to 0x0D;
//   a record: its deletion flag, then the fields in order.
export function readTable(path) {
  const b = readFileSync(path);
  const count = b.readUInt32LE(4), headerSize = b.readUInt16LE(8), recordSize = b.readUInt16LE(10);
  const fields = [];
  for (let at = 32; b[at] !== 0x0D; at += 32) {
    fields.push({ name: b.toString('latin1', at, at + 11).replace(/\0.*$/, ''), length: b[at + 16] });
  }
  const records = [];
  for (let n = 0; n < count; ++n) {
    let at = headerSize + n * recordSize + 1;
    const record = {};
    for (const f of fields) {
      record[f.name] = Array.from(b.subarray(at, at + f.length), glyph).join('');
      at += f.length;
    }
    records.push(record);
  }
  return records;
}

const PICK = ' ... ... Da una tecla';
const FINAL = " ... ... Da una tecla para regresar a Voca's";
const PLAN = ['right', 'wrong', 'lower', 'esc', 'right', 'blank', 'lower', 'wrong', 'right', 'wrong'];
const WIDTH = 15;  // the answer field

const asciiLower = text => text.replace(/[A-Z]/g, c => c.toLowerCase());
const asciiUpper = text => text.replace(/[a-z]/g, c => c.toUpperCase());

// What is typed for `plan`, null for Esc.
function answerFor(plan, name) {
  const stem = name.trimEnd().slice(0, WIDTH);
  return { right: stem, lower: asciiLower(stem), wrong: 'QQQ', blank: ' ' + stem.slice(0, WIDTH - 1),
           esc: null }[plan];
}

// The verdict text for an answer, whether it is a hit, and its tones.
function verdict(name, typed) {
  const ca = (typed || '').padEnd(WIDTH).slice(0, WIDTH);
  if (ca.trim() === '') return { text: 'La Palabra es: ' + name, hit: false, tones: [330] };
  if (name.length >= WIDTH && name.slice(0, WIDTH) === asciiUpper(ca)) {
    return { text: 'Correcto la palabra es: ' + name, hit: true, tones: [440, 530] };
  }
  return { text: 'Incorrecto la palabra es: ' + name, hit: false, tones: [330, 200] };
}

// The keyboard's way through the quiz.
export const KEYBOARD = {
  anyKey: v => play(v, [{ type: 'k' }]),
  answer: (v, text) => play(v, [{ type: text }, ...(text.length < WIDTH ? [{ press: 'Enter' }] : [])]),
  escape: v => play(v, [{ press: 'Escape' }]),
};

// Plays the quiz from the main menu with `input` (KEYBOARD or the fingers'
// way, with the same three steps) and checks it; `choose(v)` opens it.
export async function playWholeQuiz(v, input, choose) {
  const records = readTable(join(DATA_DIR, 'VOCA.DBF'));
  let s = await choose(v);
  assert.equal(s.row(23).trimEnd(), PICK.trimEnd());
  assert.equal(s.row(4).slice(49, 62) + s.row(5).slice(49, 62), 'Aciertos:       Sobre:    ');

  let hits = 0, lastAsked = null;
  const tones = [];
  for (const [i, plan] of PLAN.entries()) {
    s = await input.anyKey(v);  // stops the pick count
    const candidates = records.filter(r => s.row(3).slice(2, 2 + r.PURPOSE.length) === r.PURPOSE
                                         && s.row(4).slice(2, 2 + r.PURPOSE1.length) === r.PURPOSE1);
    assert.ok(candidates.length > 0, `question ${i + 1}: no term has the definition shown:\n${s.text()}`);
    assert.equal(s.row(18).slice(10, 18), 'Termino:');
    const typed = answerFor(plan, candidates[0].NAME);
    s = typed === null ? await input.escape(v) : await input.answer(v, typed);
    const last = i === PLAN.length - 1;
    const text = s.text().replace(/\n/g, '');
    const asked = candidates.find(r => text.includes(verdict(r.NAME, typed).text.trim() + (last ? FINAL : PICK)));
    assert.ok(asked, `question ${i + 1} (${plan}, typed ${JSON.stringify(typed)}): verdict not shown:\n${s.text()}`);
    const expected = verdict(asked.NAME, typed);
    if (plan === 'right' || plan === 'lower') assert.ok(expected.hit || asked !== candidates[0], plan);
    if (plan === 'wrong' || plan === 'esc' || plan === 'blank') assert.ok(!expected.hit, plan);
    hits += expected.hit ? 1 : 0;
    tones.push(...expected.tones);
    // A final text of 80 characters or more runs into row 24, and the screen
    // scrolls up a row before the last wait.
    const up = last && (expected.text.trim() + FINAL).length >= 80 ? 1 : 0;
    assert.equal(s.row(4 - up).slice(58, 61), String(hits).padStart(3), `hits after question ${i + 1}:\n${s.text()}`);
    assert.equal(s.row(5 - up).slice(58, 61), String(i + 1).padStart(3), `questions after ${i + 1}:\n${s.text()}`);
    lastAsked = asked;
  }

  const played = await v.page.evaluate(() => Module.vocaSound.played);
  assert.deepEqual(played.map(p => p.hertz), tones, 'the tones of the verdicts');
  for (const p of played) assert.ok(Math.abs(p.seconds - 1 / 18.2) < 1e-6, 'each tone one clock tick');

  s = await input.anyKey(v);
  assert.ok(s.row(21).startsWith('│COMANDOS:'), `back on the main screen:\n${s.text()}`);
  assert.equal(s.row(3).slice(2, 2 + lastAsked.NAME.length), lastAsked.NAME, 'on the last term asked');
  const bar = s.row(21).indexOf(' Juego ');
  assert.notEqual(s.attr(21, bar), s.attr(21, 2), 'the bar on " Juego "');
  assert.deepEqual(v.errors, []);
}
