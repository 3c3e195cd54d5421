// The keyboard: key events queued for the program, which takes them when it
// polls or waits.  While the page has the focus the keys are the program's,
// not the browser's (Backspace does not go back, Ctrl-W does not close the
// tab, F1 opens no help), except reload and the browser's own tools.
Module.vocaKeys = (() => {
  const queue = [];
  let waiting = [];
  const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);
  const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
                             'ScrollLock', 'OS', 'Dead', 'Process', 'Unidentified']);

  function keyDown(e) {
    Module.vocaSound.unlock();
    if (BROWSER_KEYS.has(e.key) || (e.ctrlKey && e.shiftKey && (e.key === 'I' || e.key === 'J'))) return;
    // A dead accent is left to the browser, which gives the accented letter
    // with the next key.
    if (e.isComposing || MODIFIERS.has(e.key)) return;
    e.preventDefault();
    queue.push({ key: e.key, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey });
    const ready = waiting;
    waiting = [];
    ready.forEach(resolve => resolve());
  }
  window.addEventListener('keydown', keyDown);

  // A paste is queued as its characters between two marks, so that the
  // program types it only into an entry field and drops it elsewhere, as it
  // does a terminal's marked paste.  No field is wider than a row, so the
  // rest of a long paste is not queued at all.
  const PASTE_KEEP = 80;
  function paste(e) {
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    e.preventDefault();
    queue.push({ paste: 'begin' });
    for (const ch of Array.from(text).slice(0, PASTE_KEEP)) {
      queue.push({ key: ch, ctrl: false, alt: false, shift: false });
    }
    queue.push({ paste: 'end' });
    const ready = waiting;
    waiting = [];
    ready.forEach(resolve => resolve());
  }
  window.addEventListener('paste', paste);

  return {
    take: () => queue.shift(),
    pending: () => queue.length,
    waiting: () => waiting.length > 0,
    arrival: () => queue.length ? Promise.resolve() : new Promise(resolve => waiting.push(resolve)),
  };
})();
