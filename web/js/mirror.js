// The screen as text for screen readers: the 25 rows in a polite live region
// beside the canvas, and the menu's highlighted entry, which the screen shows
// only by its colour.  The rows are written once the screen holds still (the
// title moves for seconds) or when the program waits for a key, and only the
// rows whose characters changed: a blink changes none.
Module.vocaMirror = (() => {
  const ROWS = 25, COLS = 80;
  // A screen that changes again within this time is still moving.
  const STILL_MS = 300;
  // Code page 437 from 0x80 on, as Unicode.
  const HIGH = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
               'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ';
  // Frames (B3..DA) and the block halves (DB..DF) are pictures: read as blanks.
  const PICTURE_FIRST = 0xB3, PICTURE_LAST = 0xDF;
  let rows = null, chosen = null, cells = null, timer = null;
  const shown = new Array(ROWS).fill(null);
  let shownChoice = null;

  function setUp() {
    const region = document.getElementById('text');
    if (!region) return false;
    chosen = document.createElement('p');
    region.appendChild(chosen);
    rows = [];
    for (let r = 0; r < ROWS; ++r) {
      const row = document.createElement('p');
      region.appendChild(row);
      rows.push(row);
    }
    return true;
  }

  function text(row, col, width) {
    let out = '';
    for (let c = col; c < col + width; ++c) {
      const ch = cells[(row * COLS + c) * 2];
      if (ch < 0x20 || ch === 0x7F || (ch >= PICTURE_FIRST && ch <= PICTURE_LAST)) out += ' ';
      else out += ch < 0x80 ? String.fromCharCode(ch) : HIGH[ch - 0x80];
    }
    return out.replace(/ +/g, ' ').trim();
  }

  function write() {
    clearTimeout(timer);
    timer = null;
    if (!cells || (!rows && !setUp())) return;
    for (let r = 0; r < ROWS; ++r) {
      const line = text(r, 0, COLS);
      if (line !== shown[r]) rows[r].textContent = shown[r] = line;
    }
    const wait = Module.vocaKeys.expected();
    const span = wait.kind === 'menu' ? wait.spans[wait.current] : null;
    const choice = span ? 'Opción elegida: ' + text(span.row, span.col, span.width) : '';
    if (choice !== shownChoice) chosen.textContent = shownChoice = choice;
  }

  return {
    // The screen's characters changed.
    changed(screenCells) {
      cells = screenCells;
      clearTimeout(timer);
      timer = setTimeout(write, STILL_MS);
    },
    // The program waits for a key: the screen is as the user will read it.
    waiting: write,
  };
})();
