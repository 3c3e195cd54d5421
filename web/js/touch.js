// Fingers: a tap (or a click) on a menu's prompt chooses it, a tap where the
// program waits for any key is a key (a blank), a tap on an entry field opens
// the device's own keyboard through a hidden text field; on touch devices a
// row of the PC's keys sits under the picture.  What a tap means follows what
// the program said it waits for (Module.vocaKeys.expected).
Module.vocaTouch = (() => {
  const TAP_KEY = ' ';
  let field = null;

  // The cell under a point of the page, or null off the screen's cells.
  function cellAt(x, y) {
    const canvas = document.getElementById('screen');
    const g = Module.vocaScreen.geometry;
    const rect = canvas.getBoundingClientRect();
    if (!rect.width || !rect.height) return null;
    const dotX = (x - rect.left) / rect.width * g.WIDTH - g.EDGE;
    const dotY = (y - rect.top) / rect.height * g.HEIGHT - g.EDGE;
    const col = Math.floor(dotX / g.CELL_W), row = Math.floor(dotY / g.CELL_H);
    return row >= 0 && row < g.ROWS && col >= 0 && col < g.COLS ? { row, col } : null;
  }

  // The keys that choose prompt `index` of a menu, wherever its bar stands.
  function chooseKeys(index) {
    return ['Home', ...Array(index).fill('ArrowDown'), 'Enter'];
  }

  function tap(x, y) {
    Module.vocaSound.unlock();
    const cell = cellAt(x, y);
    if (!cell) return;
    const keys = Module.vocaKeys, wait = keys.expected();
    if (wait.kind === 'start') {
      keys.press(TAP_KEY);
    } else if (wait.kind === 'any') {
      keys.expect({ kind: 'busy', spans: [], current: 0 });
      keys.press(TAP_KEY);
    } else if (wait.kind === 'menu') {
      const index = wait.spans.findIndex(s => s.row === cell.row && cell.col >= s.col && cell.col < s.col + s.width);
      if (index < 0) return;
      keys.expect({ kind: 'busy', spans: [], current: 0 });
      chooseKeys(index).forEach(keys.press);
    } else if (wait.kind === 'field') {
      openKeyboard();
    }
  }

  function openKeyboard() {
    if (field) field.focus({ preventScroll: true });
  }

  // What the device's keyboard types into the hidden field reaches the
  // program as keys; the field itself stays empty.  Keys that come with a
  // key event of their own (a hardware keyboard, Enter) are taken by the
  // keyboard's handler, which keeps them from the field.
  function setUpField() {
    field = document.getElementById('typing');
    if (!field) return;
    const keys = Module.vocaKeys;
    field.addEventListener('beforeinput', e => {
      if (e.isComposing) return;
      const type = e.inputType;
      if (type === 'insertText' || type === 'insertReplacementText') {
        for (const ch of e.data || '') keys.press(ch);
      } else if (type === 'deleteContentBackward') {
        keys.press('Backspace');
      } else if (type === 'deleteContentForward') {
        keys.press('Delete');
      } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
        keys.press('Enter');
      } else {
        return;
      }
      e.preventDefault();
    });
    // A keyboard that composes words gives them whole at the end.
    field.addEventListener('compositionend', e => {
      for (const ch of e.data || '') keys.press(ch);
    });
    field.addEventListener('input', () => { field.value = ''; });
  }

  function setUpKeyRow(touchDevice) {
    const row = document.getElementById('pc-keys');
    if (!row) return;
    for (const button of row.querySelectorAll('button')) {
      // The hidden field keeps the focus, and the device's keyboard stays up.
      button.addEventListener('mousedown', e => e.preventDefault());
      button.addEventListener('click', () => {
        Module.vocaSound.unlock();
        if (button.dataset.key) Module.vocaKeys.press(button.dataset.key);
        else openKeyboard();
      });
    }
    const show = () => {
      row.hidden = false;
      const help = document.getElementById('help');
      if (help && help.dataset.touch) help.textContent = help.dataset.touch;
    };
    if (touchDevice) show();
    window.addEventListener('pointerdown', e => { if (e.pointerType === 'touch') show(); });
  }

  window.addEventListener('load', () => {
    const canvas = document.getElementById('screen');
    if (canvas) canvas.addEventListener('click', e => tap(e.clientX, e.clientY));
    setUpField();
    setUpKeyRow(navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches);
  });

  return { cellAt };
})();
