// The page around the screen: the loading line in Spanish and, when a file
// of the page fails to load or the program stops, what failed and what to
// do; the notices under the picture; the offer to start again when the
// program has ended; the service worker that lets the page start offline.
// The failure texts are made by window.vocaLoadFailed, in the page itself,
// which also reports a script of the page that does not load at all.
Module.vocaPage = (() => {
  let failed = false;
  const byId = id => document.getElementById(id);

  function status(text) {
    const line = byId('status');
    if (line && !failed) line.textContent = text;
  }

  // The loader's own progress texts, said in Spanish.
  function loaderStatus(text) {
    const progress = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (!text || /^All downloads complete/.test(text)) status('');
    else if (/^Running/.test(text)) status('Arrancando…');
    else if (progress && Number(progress[2]) > 0) {
      status(`Cargando el diccionario… ${Math.floor(100 * Number(progress[1]) / Number(progress[2]))} %`);
    } else status('Cargando…');
  }

  // Says what failed: `guess` the file it seems to be, `code` the server's
  // answer for it when known.
  function fail(guess, detail, code) {
    if (failed) return;
    failed = true;
    if (window.vocaLoadFailed) window.vocaLoadFailed(guess, detail, code);
  }

  // One line under the picture for each `what`, replaced when said again.
  function notice(what, text) {
    const box = byId('notices');
    if (!box) return;
    let line = Array.from(box.children).find(p => p.dataset.what === what);
    if (!line) {
      line = document.createElement('p');
      line.dataset.what = what;
      box.appendChild(line);
    }
    line.textContent = text;
  }

  Module.setStatus = loaderStatus;
  Module.print = text => console.log(text);
  Module.printErr = text => console.warn(text);
  Module.onAbort = what => fail(/wasm/.test(String(what)) ? 'index.wasm' : '', String(what));
  // Before the program runs, an error is a file that did not load (the
  // dictionary's loader throws when its file is missing); after, the program
  // has stopped.
  window.addEventListener('error', e => {
    if (e.target && e.target !== window) return;  // a resource: the page's own script says it
    const text = String(e.message || e.error || '');
    fail(/index\.data/.test(text) ? 'index.data' : '', text);
  });
  window.addEventListener('unhandledrejection', e => fail('', String(e.reason)));
  Module.onRuntimeInitialized = () => status('');

  Module.vocaEnded = exitCode => {
    Module.vocaExitCode = exitCode;
    const again = byId('again');
    if (again) again.hidden = false;
  };

  window.addEventListener('load', () => {
    const again = byId('again');
    if (again) again.addEventListener('click', () => location.reload());
    const screen = byId('screen');
    if (screen) {
      screen.focus();
      // A click is a gesture too: the sound may start with it.
      screen.addEventListener('pointerdown', () => Module.vocaSound.unlock());
    }
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
      navigator.serviceWorker.register('sw.js').catch(e => console.warn('voca: sin trabajador de servicio:', e));
    }
  });

  return { notice, status, fail, failed: () => failed };
})();
