// The screen: 80 x 25 cells of 9 x 16 dots drawn as a VGA draws its text mode,
// with the glyphs of code page 437, the sixteen colours, blinking, the
// underline cursor and the border colour around the picture.  The picture is
// drawn dot for dot on a canvas of its own and put on the page's canvas at a
// whole number of device pixels a dot (see pictureScale).
Module.vocaScreen = (() => {
  const COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, EDGE = 8;
  const WIDTH = COLS * CELL_W + 2 * EDGE, HEIGHT = ROWS * CELL_H + 2 * EDGE;
  // Cursor scan lines of the VGA's start-up cursor.
  const CURSOR_TOP = 13, CURSOR_BOTTOM = 14;
  // The VGA blinks the cursor every 8 frames and blinking text every 16, at 70 Hz.
  const CURSOR_BLINK_MS = 8 * 1000 / 70, TEXT_BLINK_MS = 16 * 1000 / 70;
  // A whole number of device pixels a dot is taken while it keeps at least
  // this share of the size the window allows.
  const WHOLE_SCALE_SHARE = 0.75;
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
  let canvas = null, ctx = null, dots = null, dotsCtx = null, image = null, pixels = null;
  const cells = new Uint8Array(COLS * ROWS * 2);
  let border = -1, cursor = { row: 0, col: 0, visible: false };
  let cursorShown = true, textShown = true, cursorTimer = null, textTimer = null;
  let blinking = [];  // the cells whose attribute blinks
  // The region of the picture drawn since it was last put on the canvas.
  let dirty = null;
  // Device pixels a dot on the page's canvas, and the picture's width there.
  let prescale = 1, shownWidth = WIDTH;
  const state = { cells, firstFrameAt: null, presents: 0 };

  function setUp() {
    canvas = document.getElementById('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    dots = document.createElement('canvas');
    dots.width = WIDTH;
    dots.height = HEIGHT;
    dotsCtx = dots.getContext('2d', { alpha: false });
    image = dotsCtx.createImageData(WIDTH, HEIGHT);
    pixels = new Uint32Array(image.data.buffer);
    window.addEventListener('resize', fit);
    const below = document.getElementById('below');
    if (below && window.ResizeObserver) new ResizeObserver(fit).observe(below);
    document.addEventListener('visibilitychange', updateTimers);
    fit();
  }

  // The picture's size for a window of `width` x `height` device pixels.  A
  // whole number of device pixels a dot wherever that keeps three quarters
  // of the size the window allows; otherwise the picture is drawn at the
  // next whole number up and scaled down smoothly to fit ("sharp bilinear"):
  // every dot keeps the same size within a pixel, which a plain stretch
  // by a fraction does not.  A window narrower than the picture at one pixel
  // a dot (a phone) gets it the window's width, and the page scrolls.
  function pictureScale(width, height) {
    const byWidth = width / WIDTH;
    const fits = byWidth < 1 ? byWidth : Math.min(byWidth, height / HEIGHT);
    const whole = Math.floor(fits);
    if (whole >= 1 && whole >= WHOLE_SCALE_SHARE * fits) return { prescale: whole, width: WIDTH * whole };
    return { prescale: Math.max(1, Math.ceil(fits)), width: Math.round(WIDTH * fits) };
  }

  // Sizes the canvas for the window, the lines under the picture below it,
  // and sets its corner on a whole device pixel.
  function fit() {
    if (!canvas) return;
    const ratio = window.devicePixelRatio || 1;
    const below = document.getElementById('below');
    const belowHeight = below ? below.offsetHeight : 0;
    const windowWidth = document.documentElement.clientWidth, windowHeight = window.innerHeight;
    const scale = pictureScale(windowWidth * ratio, (windowHeight - belowHeight) * ratio);
    if (scale.prescale !== prescale || canvas.width !== WIDTH * scale.prescale) {
      prescale = scale.prescale;
      canvas.width = WIDTH * prescale;
      canvas.height = HEIGHT * prescale;
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(dots, 0, 0, canvas.width, canvas.height);
    }
    shownWidth = scale.width;
    const shownHeight = Math.round(shownWidth * HEIGHT / WIDTH);
    canvas.style.width = shownWidth / ratio + 'px';
    canvas.style.height = shownHeight / ratio + 'px';
    canvas.style.imageRendering = shownWidth === canvas.width ? 'pixelated' : 'auto';
    // Centred; at the top when the width bounds it (a phone held upright),
    // where the keys under it come nearer the thumbs.
    const byWidth = windowWidth / WIDTH <= (windowHeight - belowHeight) / HEIGHT;
    const left = Math.max(0, Math.floor((windowWidth * ratio - shownWidth) / 2));
    const top = byWidth ? 0 : Math.max(0, Math.floor((windowHeight * ratio - shownHeight - belowHeight * ratio) / 2));
    canvas.style.marginLeft = left / ratio + 'px';
    canvas.style.marginTop = top / ratio + 'px';
  }

  function drawCell(index) {
    const ch = cells[index * 2], attr = cells[index * 2 + 1];
    const bg = PIXEL[attr >> 4 & 7];
    const fg = (attr & 0x80) && !textShown ? bg : PIXEL[attr & 15];
    const row = Math.floor(index / COLS), col = index % COLS;
    // Line-drawing characters run their last dot into the ninth column.
    const extend = ch >= 0xC0 && ch <= 0xDF;
    const showCursor = cursor.visible && cursorShown && row === cursor.row && col === cursor.col;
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

  // Puts what was drawn on the dots' canvas, then on the page's canvas at its
  // scale, dot for dot.
  function flush() {
    if (!dirty) return;
    // (No destructuring declarations in these scripts: the build's
    // minifier mangles them.)
    const x0 = dirty.x0, y0 = dirty.y0, x1 = dirty.x1, y1 = dirty.y1;
    dotsCtx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(dots, x0, y0, x1 - x0, y1 - y0, x0 * prescale, y0 * prescale,
                  (x1 - x0) * prescale, (y1 - y0) * prescale);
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

  // Each blink clock runs only while its part is on the screen (the cursor,
  // or some blinking text) and the page is in view, and redraws only that.
  function updateTimers() {
    const inView = document.visibilityState !== 'hidden';
    const wantCursor = inView && cursor.visible, wantText = inView && blinking.length > 0;
    if (wantCursor && !cursorTimer) {
      cursorTimer = setInterval(() => {
        cursorShown = !cursorShown;
        drawCell(cursor.row * COLS + cursor.col);
        flush();
      }, CURSOR_BLINK_MS);
    } else if (!wantCursor && cursorTimer) {
      clearInterval(cursorTimer);
      cursorTimer = null;
    }
    if (wantText && !textTimer) {
      textTimer = setInterval(() => {
        textShown = !textShown;
        for (const i of blinking) drawCell(i);
        flush();
      }, TEXT_BLINK_MS);
    } else if (!wantText && textTimer) {
      clearInterval(textTimer);
      textTimer = null;
      textShown = true;
    }
  }

  state.present = (next, nextBorder, row, col, visible) => {
    if (!canvas) setUp();
    const oldCursor = cursor.row * COLS + cursor.col;
    let changed = state.presents === 0;
    for (let i = 0; i < COLS * ROWS; ++i) {
      if (next[i * 2] !== cells[i * 2] || next[i * 2 + 1] !== cells[i * 2 + 1] || state.presents === 0) {
        if (next[i * 2] !== cells[i * 2]) changed = true;
        cells[i * 2] = next[i * 2];
        cells[i * 2 + 1] = next[i * 2 + 1];
        drawCell(i);
      }
    }
    blinking = [];
    for (let i = 0; i < COLS * ROWS; ++i) if (cells[i * 2 + 1] & 0x80) blinking.push(i);
    cursor = { row, col, visible };
    drawCell(oldCursor);
    drawCell(row * COLS + col);
    if (nextBorder !== border) {
      border = nextBorder;
      drawBorder();
    }
    flush();
    updateTimers();
    ++state.presents;
    if (state.firstFrameAt === null) state.firstFrameAt = performance.now();
    if (changed) Module.vocaMirror.changed(cells);
  };

  // For tests and people: where the cursor is, the border's colour index,
  // which blink clocks run, and the picture's scale.
  state.cursor = () => Object.assign({}, cursor);
  state.border = () => border;
  state.timers = () => ({ cursor: !!cursorTimer, text: !!textTimer });
  state.scale = () => ({ prescale, width: shownWidth });
  state.fit = fit;
  state.pictureScale = pictureScale;
  state.geometry = { COLS, ROWS, CELL_W, CELL_H, EDGE, WIDTH, HEIGHT };
  return state;
})();
