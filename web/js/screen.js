// The screen: 80 x 25 cells of 9 x 16 dots drawn as a VGA draws its text mode,
// with the glyphs of code page 437, the sixteen colours, blinking, the
// underline cursor and the border colour around the picture.
Module.vocaScreen = (() => {
  const COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, EDGE = 8;
  const WIDTH = COLS * CELL_W + 2 * EDGE, HEIGHT = ROWS * CELL_H + 2 * EDGE;
  // Cursor scan lines of the VGA's start-up cursor.
  const CURSOR_TOP = 13, CURSOR_BOTTOM = 14;
  // The VGA blinks the cursor every 8 frames and blinking text every 16, at 70 Hz.
  const BLINK_STEP_MS = 8 * 1000 / 70;
  // The 16 colours, as in console/vga_palette.h.
  const PALETTE = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
  ];
  // Pixels as they lie in ImageData's bytes on a little-endian machine.
  const PIXEL = PALETTE.map(([r, g, b]) => (0xFF << 24 | b << 16 | g << 8 | r) >>> 0);

  const font = Uint8Array.from(atob(Module.vgaFont), c => c.charCodeAt(0));
  let canvas = null, ctx = null, image = null, pixels = null;
  const cells = new Uint8Array(COLS * ROWS * 2);
  let border = -1, cursor = { row: 0, col: 0, visible: false };
  let blinkTimer = null, blinkStep = 0;
  // The region of the picture drawn since it was last put on the canvas.
  let dirty = null;
  const state = { cells, firstFrameAt: null, presents: 0 };

  function setUp() {
    canvas = document.getElementById('screen');
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    ctx = canvas.getContext('2d', { alpha: false });
    image = ctx.createImageData(WIDTH, HEIGHT);
    pixels = new Uint32Array(image.data.buffer);
    window.addEventListener('resize', fit);
    fit();
  }

  // The picture keeps a PC monitor's 4:3 shape, as large as the window allows.
  function fit() {
    const w = Math.min(window.innerWidth, window.innerHeight * 4 / 3);
    canvas.style.width = Math.floor(w) + 'px';
    canvas.style.height = Math.floor(w * 3 / 4) + 'px';
  }

  function textVisible() { return (blinkStep >> 1 & 1) === 0; }
  function cursorVisible() { return (blinkStep & 1) === 0; }

  function drawCell(index) {
    const ch = cells[index * 2], attr = cells[index * 2 + 1];
    const bg = PIXEL[attr >> 4 & 7];
    const fg = (attr & 0x80) && !textVisible() ? bg : PIXEL[attr & 15];
    const row = Math.floor(index / COLS), col = index % COLS;
    // Line-drawing characters run their last dot into the ninth column.
    const extend = ch >= 0xC0 && ch <= 0xDF;
    const showCursor = cursor.visible && cursorVisible() && row === cursor.row && col === cursor.col;
    let p = (EDGE + row * CELL_H) * WIDTH + EDGE + col * CELL_W;
    touch(EDGE + col * CELL_W, EDGE + row * CELL_H, CELL_W, CELL_H);
    for (let y = 0; y < CELL_H; ++y, p += WIDTH) {
      let bits = font[ch * CELL_H + y];
      if (showCursor && y >= CURSOR_TOP && y <= CURSOR_BOTTOM) bits = 0xFF;
      for (let x = 0; x < 8; ++x) pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
      pixels[p + 8] = (extend || (showCursor && y >= CURSOR_TOP && y <= CURSOR_BOTTOM)) && (bits & 1) ? fg : bg;
    }
  }

  function touch(x, y, w, h) {
    if (!dirty) {
      dirty = { x0: x, y0: y, x1: x + w, y1: y + h };
    } else {
      dirty.x0 = Math.min(dirty.x0, x); dirty.y0 = Math.min(dirty.y0, y);
      dirty.x1 = Math.max(dirty.x1, x + w); dirty.y1 = Math.max(dirty.y1, y + h);
    }
  }

  function flush() {
    if (!dirty) return;
    ctx.putImageData(image, 0, 0, dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
    dirty = null;
  }

  function drawBorder() {
    touch(0, 0, WIDTH, HEIGHT);
    const colour = PIXEL[border & 15];
    for (let y = 0; y < HEIGHT; ++y) {
      const inside = y >= EDGE && y < HEIGHT - EDGE;
      for (let x = 0; x < WIDTH; ++x) {
        if (inside && x === EDGE) x = WIDTH - EDGE;
        pixels[y * WIDTH + x] = colour;
      }
    }
  }

  function anyBlinking() {
    for (let i = 1; i < cells.length; i += 2) if (cells[i] & 0x80) return true;
    return false;
  }

  // The blink clock runs only while something on the screen blinks, so a
  // still screen costs the page nothing.
  function updateBlinkTimer() {
    const needed = cursor.visible || anyBlinking();
    if (needed && !blinkTimer) {
      blinkTimer = setInterval(() => {
        ++blinkStep;
        for (let i = 0; i < COLS * ROWS; ++i) {
          if ((cells[i * 2 + 1] & 0x80) || (i === cursor.row * COLS + cursor.col)) drawCell(i);
        }
        flush();
      }, BLINK_STEP_MS);
    } else if (!needed && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = null;
    }
  }

  state.present = (next, nextBorder, row, col, visible) => {
    if (!canvas) setUp();
    const oldCursor = cursor.row * COLS + cursor.col;
    for (let i = 0; i < COLS * ROWS; ++i) {
      if (next[i * 2] !== cells[i * 2] || next[i * 2 + 1] !== cells[i * 2 + 1] || state.presents === 0) {
        cells[i * 2] = next[i * 2];
        cells[i * 2 + 1] = next[i * 2 + 1];
        drawCell(i);
      }
    }
    cursor = { row, col, visible };
    drawCell(oldCursor);
    drawCell(row * COLS + col);
    if (nextBorder !== border) {
      border = nextBorder;
      drawBorder();
    }
    flush();
    updateBlinkTimer();
    ++state.presents;
    if (state.firstFrameAt === null) state.firstFrameAt = performance.now();
  };

  // For tests and people: where the cursor is, and the border's colour index.
  state.cursor = () => Object.assign({}, cursor);
  state.border = () => border;
  state.geometry = { COLS, ROWS, CELL_W, CELL_H, EDGE, WIDTH, HEIGHT };
  return state;
})();
