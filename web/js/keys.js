// The keyboard: key events queued for the program, which takes them when it
// polls or waits.  While the page has the focus the keys that the program
// reads are its own, not the browser's (Backspace does not go back, Tab does
// not leave the page, F1 opens no help); the keys that no screen reads stay
// the browser's: reload, zoom, find, print, the address bar, its tools.
// The program says before each wait what the key is for (`expect`): taps and
// the screen-reader text follow it, and the viewer's control keys are taken
// only while the viewer runs.
Module.vocaKeys = (() => {
  const queue = [];
  let waiting = [];
  let pushed = 0;  // keys queued since the page started
  // 'start' until the program first waits (the title, where any key or tap
  // shortens the pauses), then the kind of each wait: 'any', 'menu' (spans:
  // its prompts, current: the highlighted one), 'field' (spans: the field),
  // 'viewer'; 'busy' once the key of a wait is on its way.
  let expected = { kind: 'start', spans: [], current: 0 };
  const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);
  const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
                             'ScrollLock', 'OS', 'Dead', 'Process', 'Unidentified']);
  // Ctrl with these is the PC's Backspace, Tab, Enter and Esc on every
  // screen; Ctrl-W, which ends the viewer, is taken everywhere so that the
  // habit never closes the page's window.
  const CTRL_ALWAYS = new Set(['H', 'I', 'M', '[', 'W']);
  // The viewer's other control keys (Ctrl-R is its PgUp, Ctrl-F a word on).
  const CTRL_VIEWER = new Set(['A', 'C', 'D', 'E', 'F', 'R', 'S', 'X']);
  // The browser's tools.
  const CTRL_SHIFT_BROWSER = new Set(['I', 'J', 'C']);

  // Whether a key event is the program's; the rest is left to the browser.
  function programTakes(e) {
    if (e.metaKey || BROWSER_KEYS.has(e.key)) return false;
    if (e.key.length !== 1) return true;  // the named keys: arrows, Home, PgDn, F1 ...
    const ch = e.key.toUpperCase();
    if (e.ctrlKey && e.altKey) return true;  // AltGr: the character it gives
    if (e.ctrlKey) {
      if (e.shiftKey && CTRL_SHIFT_BROWSER.has(ch)) return false;
      return CTRL_ALWAYS.has(ch) || (expected.kind === 'viewer' && CTRL_VIEWER.has(ch));
    }
    // Alt with a letter is no screen's key (and opens the browser's menus);
    // what Alt composes beyond ASCII (a Mac's Option key) is typed.
    if (e.altKey) return e.key.charCodeAt(0) >= 0x7F;
    return true;
  }

  function push(event) {
    queue.push(event);
    ++pushed;
    const ready = waiting;
    waiting = [];
    ready.forEach(resolve => resolve());
  }

  function keyDown(e) {
    Module.vocaSound.unlock();
    // A dead accent is left to the browser, which gives the accented letter
    // with the next key.
    if (e.isComposing || MODIFIERS.has(e.key) || !programTakes(e)) return;
    e.preventDefault();
    push({ key: e.key, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey });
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
    // A key from the page's own buttons and taps, by its `key` name.
    press: key => push({ key, ctrl: false, alt: false, shift: false }),
    expect: wait => {
      expected = wait;
      if (wait.kind !== 'busy') Module.vocaMirror.waiting();
    },
    expected: () => expected,
    // For tests and people: how many keys have been queued so far.
    pushed: () => pushed,
  };
})();
