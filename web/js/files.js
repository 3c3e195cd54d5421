// The program's folder.  The dictionary comes packaged with the page under
// /pkg; the program runs in /voca, a copy of it.  What the program writes
// there (the rebuilt index, SPK) is kept in the browser's storage, in a store
// named after the packaged table, so an index never outlives the table it
// was built from; at start-up the kept files are laid over the packaged ones.
// Storing waits for the program to give the browser its turn: it never does
// in the middle of writing a file.
Module.vocaFiles = (() => {
  const PACKAGE = '/pkg', FOLDER = '/voca';
  let persistent = false, saving = null, again = false;
  const written = new Set();

  function syncfs(populate) {
    return new Promise((resolve, reject) => FS.syncfs(populate, err => err ? reject(err) : resolve()));
  }

  function names(dir) {
    try {
      return FS.readdir(dir).filter(n => n !== '.' && n !== '..' && FS.isFile(FS.stat(dir + '/' + n).mode));
    } catch (e) {
      return [];
    }
  }

  function read(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }

  // The name in the folder of a path the program used, or null.
  function inFolder(path) {
    if (typeof path !== 'string') return null;
    const full = path.startsWith('/') ? path : FS.cwd() + '/' + path;
    if (!full.startsWith(FOLDER + '/')) return null;
    const name = full.slice(FOLDER.length + 1);
    return name.includes('/') ? null : name;
  }

  // Every file the program writes, renames or removes in the folder is
  // stored once the program gives the browser its turn.
  function watch() {
    const touched = path => {
      const name = inFolder(path);
      if (name !== null) { written.add(name); schedule(); }
    };
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream && (stream.flags & 3) !== 0;
      const path = stream && stream.path;
      const result = close.apply(this, arguments);
      if (wrote) touched(path);
      return result;
    };
    for (const name of ['rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function (from, to) {
        const result = original.apply(this, arguments);
        touched(from);
        if (name === 'rename') touched(to);
        return result;
      };
    }
  }

  function schedule() {
    if (saving) { again = true; return; }
    saving = new Promise(resolve => setTimeout(resolve, 0)).then(save).finally(() => {
      saving = null;
      if (again) { again = false; schedule(); }
    });
  }

  async function open() {
    const store = Module.vocaStore;
    FS.mkdir(FOLDER);
    try {
      FS.mkdir(store);
      FS.mount(IDBFS, {}, store);
      await syncfs(true);
      persistent = true;
    } catch (e) {
      console.warn('voca: the browser keeps no files for this page:', e);
    }
    for (const n of names(PACKAGE)) FS.writeFile(FOLDER + '/' + n, FS.readFile(PACKAGE + '/' + n));
    if (persistent) for (const n of names(store)) FS.writeFile(FOLDER + '/' + n, FS.readFile(store + '/' + n));
    FS.chdir(FOLDER);
    watch();
  }

  // Keeps the files the program wrote as they are now; a file it removed
  // (or renamed away) is dropped from the store.
  async function save() {
    if (!persistent) return;
    const store = Module.vocaStore;
    const changed = Array.from(written);
    written.clear();
    for (const n of changed) {
      const data = read(FOLDER + '/' + n);
      if (data) {
        FS.writeFile(store + '/' + n, data);
      } else if (read(store + '/' + n)) {
        FS.unlink(store + '/' + n);
      }
    }
    await syncfs(false);
  }

  return {
    open,
    save: async () => { if (saving) await saving; await save(); },
    idle: async () => { while (saving) await saving; },
    isPersistent: () => persistent,
  };
})();
