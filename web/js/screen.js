// The screen: 80 x 25 cells of 9 x 16 dots drawn as a VGA draws its text mode,
// with the glyphs of code page 437, the sixteen colours, blinking, the
// underline cursor and the border colour around the picture.  The canvas
// holds the picture at a whole number of pixels a dot (`prescale`), which the
// page shows as it is or scaled down smoothly (see pictureScale).  What
// blinks lies over it and blinks by the page's own animations (in
// shell.html), which run only while it shows and redraw nothing: the cursor
// is an element of its own, and the dots of blinking text are drawn on a
// second canvas of the same size, while the picture holds those cells as
// they are in the blink's dark phase.
Module.vocaScreen = (() => {
  const COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, EDGE = 8;
  const WIDTH = COLS * CELL_W + 2 * EDGE, HEIGHT = ROWS * CELL_H + 2 * EDGE;
  // Cursor scan lines of the VGA's start-up cursor.
  const CURSOR_TOP = 13, CURSOR_BOTTOM = 14;
  // A whole number of device pixels a dot is taken while it keeps at least
  // this share of the size the window allows.
  const WHOLE_SCALE_SHARE = 0.75;
  // The 16 colours by attribute index, written at build time from the
  // console's own table (gen/palette.js, from console/vga_palette.h).
  const PALETTE = Module.vgaPalette;
  // Pixels as they lie in ImageData's bytes on a little-endian machine.
  const PIXEL = PALETTE.map(([r, g, b]) => (0xFF << 24 | b << 16 | g << 8 | r) >>> 0);

  const font = Uint8Array.from(atob(Module.vgaFont), c => c.charCodeAt(0));
  let canvas = null, ctx = null, image = null, pixels = null, cursorMark = null;
  let blinkCanvas = null, blinkCtx = null, blinkImage = null, blinkPixels = null;
  const cells = new Uint8Array(COLS * ROWS * 2);
  let border = -1, cursor = { row: 0, col: 0, visible: false };
  const blinks = new Uint8Array(COLS * ROWS);  // 1 where the blink layer holds dots
  let blinkCount = 0;
  // The regions of the picture and of the blink layer drawn since they were
  // last put on their canvases.
  let dirty = null, blinkDirty = null;
  // Device pixels a dot on the page's canvas, and the picture's width there.
  let prescale = 1, shownWidth = WIDTH;
  const state = { cells, firstFrameAt: null, presents: 0 };

  function setUp() {
    canvas = document.getElementById('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    cursorMark = document.getElementById('cursor');
    blinkCanvas = document.getElementById('blink');
    if (blinkCanvas) blinkCtx = blinkCanvas.getContext('2d');
    window.addEventListener('resize', fit);
    const below = document.getElementById('below');
    if (below && window.ResizeObserver) new ResizeObserver(fit).observe(below);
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
    if (!image || scale.prescale !== prescale) {
      prescale = scale.prescale;
      canvas.width = WIDTH * prescale;
      canvas.height = HEIGHT * prescale;
      image = ctx.createImageData(canvas.width, canvas.height);
      pixels = new Uint32Array(image.data.buffer);
      if (blinkCtx) {
        blinkCanvas.width = canvas.width;
        blinkCanvas.height = canvas.height;
        blinkImage = blinkCtx.createImageData(canvas.width, canvas.height);
        blinkPixels = new Uint32Array(blinkImage.data.buffer);
      }
      if (border >= 0) drawBorder();
      for (let i = 0; i < COLS * ROWS; ++i) drawCell(i);
      flush();
    }
    shownWidth = scale.width;
    const shownHeight = Math.round(shownWidth * HEIGHT / WIDTH);
    for (const layer of blinkCanvas ? [canvas, blinkCanvas] : [canvas]) {
      layer.style.width = shownWidth / ratio + 'px';
      layer.style.height = shownHeight / ratio + 'px';
      layer.style.imageRendering = shownWidth === canvas.width ? 'pixelated' : 'auto';
    }
    // Centred; at the top when the width bounds it (a phone held upright),
    // where the keys under it come nearer the thumbs.
    const byWidth = windowWidth / WIDTH <= (windowHeight - belowHeight) / HEIGHT;
    const left = Math.max(0, Math.floor((windowWidth * ratio - shownWidth) / 2));
    const top = byWidth ? 0 : Math.max(0, Math.floor((windowHeight * ratio - shownHeight - belowHeight * ratio) / 2));
    canvas.parentElement.style.marginLeft = left / ratio + 'px';
    canvas.parentElement.style.marginTop = top / ratio + 'px';
    placeCursor();
  }

  // The underline cursor: the VGA's scan lines across the cell, in the
  // colour of the cell's text.
  function placeCursor() {
    if (!cursorMark) return;
    cursorMark.hidden = !cursor.visible;
    if (!cursor.visible) return;
    const dot = parseFloat(canvas.style.width) / WIDTH;
    const attr = cells[(cursor.row * COLS + cursor.col) * 2 + 1];
    const colour = PALETTE[attr & 15];
    cursorMark.style.left = (EDGE + cursor.col * CELL_W) * dot + 'px';
    cursorMark.style.top = (EDGE + cursor.row * CELL_H + CURSOR_TOP) * dot + 'px';
    cursorMark.style.width = CELL_W * dot + 'px';
    cursorMark.style.height = (CURSOR_BOTTOM - CURSOR_TOP + 1) * dot + 'px';
    cursorMark.style.background = `rgb(${colour[0]}, ${colour[1]}, ${colour[2]})`;
  }

  // Paints `count` dots from (x, y) on in `target`, `prescale` pixels square.
  function paintDots(target, x, y, count, colours) {
    const width = WIDTH * prescale;
    for (let dy = 0; dy < prescale; ++dy) {
      let p = (y * prescale + dy) * width + x * prescale;
      for (let i = 0; i < count; ++i) {
        const colour = colours[i];
        for (let dx = 0; dx < prescale; ++dx) target[p++] = colour;
      }
    }
  }

  const line = new Uint32Array(CELL_W), blinkLine = new Uint32Array(CELL_W);
  const TRANSPARENT = 0;
  // Draws a cell on the picture and, when it blinks or blinked, on the blink
  // layer: there its dots, on the picture its background alone.
  function drawCell(index) {
    const ch = cells[index * 2], attr = cells[index * 2 + 1];
    const bg = PIXEL[attr >> 4 & 7], fg = PIXEL[attr & 15];
    const blinking = (attr & 0x80) !== 0 && !!blinkPixels;
    const layered = blinking || blinks[index] === 1;
    const row = Math.floor(index / COLS), col = index % COLS;
    // Line-drawing characters run their last dot into the ninth column.
    const extend = ch >= 0xC0 && ch <= 0xDF;
    const x = EDGE + col * CELL_W, y0 = EDGE + row * CELL_H;
    dirty = grow(dirty, x, y0);
    if (layered) blinkDirty = grow(blinkDirty, x, y0);
    for (let y = 0; y < CELL_H; ++y) {
      const bits = font[ch * CELL_H + y];
      for (let d = 0; d < CELL_W; ++d) {
        const lit = d < 8 ? (bits & (0x80 >> d)) !== 0 : extend && (bits & 1) !== 0;
        line[d] = lit && !blinking ? fg : bg;
        blinkLine[d] = lit && blinking ? fg : TRANSPARENT;
      }
      paintDots(pixels, x, y0 + y, CELL_W, line);
      if (layered) paintDots(blinkPixels, x, y0 + y, CELL_W, blinkLine);
    }
    if (blinking !== (blinks[index] === 1)) blinkCount += blinking ? 1 : -1;
    blinks[index] = blinking ? 1 : 0;
  }

  // A region grown by the cell at dot (x, y).
  function grow(region, x, y) {
    if (!region) return { x0: x, y0: y, x1: x + CELL_W, y1: y + CELL_H };
    region.x0 = Math.min(region.x0, x); region.y0 = Math.min(region.y0, y);
    region.x1 = Math.max(region.x1, x + CELL_W); region.y1 = Math.max(region.y1, y + CELL_H);
    return region;
  }

  // Puts what was drawn since on the canvases.
  function flush() {
    // (No destructuring declarations in these scripts: the build's
    // minifier mangles them.)
    const k = prescale;
    if (dirty) {
      ctx.putImageData(image, 0, 0, dirty.x0 * k, dirty.y0 * k, (dirty.x1 - dirty.x0) * k, (dirty.y1 - dirty.y0) * k);
    }
    if (blinkDirty) {
      blinkCtx.putImageData(blinkImage, 0, 0, blinkDirty.x0 * k, blinkDirty.y0 * k,
                            (blinkDirty.x1 - blinkDirty.x0) * k, (blinkDirty.y1 - blinkDirty.y0) * k);
    }
    dirty = blinkDirty = null;
    if (blinkCanvas) blinkCanvas.hidden = blinkCount === 0;
  }

  function drawBorder() {
    dirty = { x0: 0, y0: 0, x1: WIDTH, y1: HEIGHT };
    const colours = new Uint32Array(WIDTH).fill(PIXEL[border & 15]);
    for (let y = 0; y < HEIGHT; ++y) {
      if (y >= EDGE && y < HEIGHT - EDGE) {
        paintDots(pixels, 0, y, EDGE, colours);
        paintDots(pixels, WIDTH - EDGE, y, EDGE, colours);
      } else {
        paintDots(pixels, 0, y, WIDTH, colours);
      }
    }
  }

  state.present = (next, nextBorder, row, col, visible) => {
    if (!canvas) setUp();
    if (!image) return;
    let changed = state.presents === 0;
    for (let i = 0; i < COLS * ROWS; ++i) {
      if (next[i * 2] !== cells[i * 2] || next[i * 2 + 1] !== cells[i * 2 + 1] || state.presents === 0) {
        if (next[i * 2] !== cells[i * 2]) changed = true;
        cells[i * 2] = next[i * 2];
        cells[i * 2 + 1] = next[i * 2 + 1];
        drawCell(i);
      }
    }
    cursor = { row, col, visible };
    placeCursor();
    if (nextBorder !== border) {
      border = nextBorder;
      drawBorder();
    }
    flush();
    ++state.presents;
    if (state.firstFrameAt === null) state.firstFrameAt = performance.now();
    if (changed) Module.vocaMirror.changed(cells);
  };

  // For tests and people: where the cursor is, the border's colour index,
  // what blinks now, and the picture's scale.
  state.cursor = () => Object.assign({}, cursor);
  state.border = () => border;
  state.blinking = () => ({ cursor: !!cursorMark && !cursorMark.hidden, text: !!blinkCanvas && !blinkCanvas.hidden });
  state.scale = () => ({ prescale, width: shownWidth });
  state.fit = fit;
  state.pictureScale = pictureScale;
  state.geometry = { COLS, ROWS, CELL_W, CELL_H, EDGE, WIDTH, HEIGHT };
  return state;
})();
