// The program's folder, /voca.  The dictionary comes packed in index.data,
// which loads while the title runs; the program asks for its files after the
// title (ready()), and by then they are laid out in the folder.  What the
// program writes there (the rebuilt index, SPK) is kept in the browser's
// storage, in a store named after the packaged table, so an index never
// outlives the table it was built from; the kept files are laid over the
// packaged ones.  Storing waits for the program to give the browser its
// turn: it never does in the middle of writing a file.
//
// index.data is the packed files one after another; Module.vocaPackage
// (web/tools/pack.py) gives its size and, for each file, its name and the
// offsets where it starts and ends.  Both come from the same build.
//
// The store is an IndexedDB database named Module.vocaStore (the layout of
// the earlier versions of the page, so that what they kept is found):
//   version 21, one object store FILE_DATA (with an index "timestamp");
//   key "<store>/<NAME>" for the kept file NAME, value
//   { timestamp: Date, mode: file mode, contents: Uint8Array }.
// Every failure of the storage (none at all, a refused or aborted write, a
// full quota) is caught: the program goes on as if the browser kept
// nothing, and one line under the picture says that changes are not kept.
Module.vocaFiles = (() => {
  const FOLDER = '/voca', PACKAGE_FILE = 'index.data';
  const DB_VERSION = 21, OBJECTS = 'FILE_DATA';
  // Longest wait for the storage to open before the program starts without it.
  const OPEN_TIMEOUT_MS = 5000;
  let db = null;  // null once nothing can be kept
  const kept = new Set();  // the names the store holds
  const written = new Set();
  let saving = null, again = false;
  let packaged = null, keptFiles = null, laidOut = null;

  const keyOf = name => Module.vocaStore + '/' + name;

  function read(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }

  function notKept(why) {
    if (db) {
      try { db.close(); } catch (e) { /* already closed */ }
    }
    db = null;
    console.warn('voca: el navegador no guarda los archivos:', why);
    Module.vocaPage.notice('storage', 'El navegador no deja guardar archivos: los cambios de esta visita ' +
                           'no se conservarán.');
  }

  function openStore() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) throw new Error('no hay IndexedDB');
      const request = indexedDB.open(Module.vocaStore, DB_VERSION);
      request.onupgradeneeded = () => {
        const d = request.result;
        if (!d.objectStoreNames.contains(OBJECTS)) {
          d.createObjectStore(OBJECTS).createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('la base de datos está bloqueada'));
      setTimeout(() => reject(new Error('la base de datos no se abre')), OPEN_TIMEOUT_MS);
    });
  }

  // Runs `work(store)` in a transaction; resolves when it is committed,
  // rejects on any error or abort (a full quota aborts it).
  function transaction(mode, work) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction([OBJECTS], mode);
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onabort = () => reject(tx.error || new Error('escritura anulada'));
      tx.onerror = e => e.preventDefault();  // reported by the abort that follows
      try {
        result = work(tx.objectStore(OBJECTS));
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* already finished */ }
        reject(e);
      }
    });
  }

  // The kept files: {name: bytes}, only entries of the layout above.
  async function readKept() {
    const prefix = Module.vocaStore + '/';
    let keys = null, values = null;
    await transaction('readonly', store => {
      const k = store.getAllKeys(), v = store.getAll();
      k.onsuccess = () => { keys = k.result; };
      v.onsuccess = () => { values = v.result; };
    });
    const files = {};
    keys.forEach((key, i) => {
      const value = values[i];
      if (typeof key !== 'string' || !key.startsWith(prefix)) return;
      const name = key.slice(prefix.length);
      if (!name || name.includes('/') || !value || !(value.contents instanceof Uint8Array)) return;
      if (typeof value.mode === 'number' && !FS.isFile(value.mode)) return;
      files[name] = value.contents;
    });
    return files;
  }

  // Every file the program writes, renames or removes in the folder is
  // stored once the program gives the browser its turn.
  function inFolder(path) {
    if (typeof path !== 'string') return null;
    const full = path.startsWith('/') ? path : FS.cwd() + '/' + path;
    if (!full.startsWith(FOLDER + '/')) return null;
    const name = full.slice(FOLDER.length + 1);
    return name.includes('/') ? null : name;
  }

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

  // The packed dictionary: {name: bytes}.  A file that does not come is said
  // under the picture, and the program waits for its files for good.
  async function fetchPackage() {
    const index = Module.vocaPackage;
    let response;
    try {
      response = await fetch(PACKAGE_FILE);
    } catch (e) {
      Module.vocaPage.fail(PACKAGE_FILE, String(e));
      return new Promise(() => {});
    }
    if (!response.ok) {
      Module.vocaPage.fail(PACKAGE_FILE, `HTTP ${response.status}`, response.status);
      return new Promise(() => {});
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length !== index.size) {
      Module.vocaPage.fail('', `${PACKAGE_FILE}: ${bytes.length} bytes, not ${index.size}`);
      return new Promise(() => {});
    }
    const files = {};
    for (const file of index.files) files[file.name] = bytes.subarray(file.start, file.end);
    return files;
  }

  // The kept files, {} when nothing can be kept.
  async function openKept() {
    try {
      db = await openStore();
      return await readKept();
    } catch (e) {
      notKept(e);
      return {};
    }
  }

  // At the program's start: the folder, and the dictionary and the kept
  // files on their way.
  function open() {
    FS.mkdir(FOLDER);
    FS.chdir(FOLDER);
    packaged = fetchPackage();
    keptFiles = openKept();
  }

  // Resolves once the folder holds the packaged files with the kept ones over
  // them, from then on each kept as the program writes it.
  function ready() {
    if (!laidOut) {
      laidOut = (async () => {
        let arrived = false;
        setTimeout(() => { if (!arrived) Module.vocaPage.status('Cargando el diccionario…'); });
        const files = await packaged, mine = await keptFiles;
        arrived = true;
        Module.vocaPage.status('');
        // (No destructuring in for-of: the build's minifier mangles it.)
        for (const name of Object.keys(files)) FS.writeFile(FOLDER + '/' + name, files[name]);
        for (const name of Object.keys(mine)) {
          FS.writeFile(FOLDER + '/' + name, mine[name]);
          kept.add(name);
        }
        watch();
      })();
    }
    return laidOut;
  }

  // Keeps the files the program wrote as they are now; a file it removed
  // (or renamed away) is dropped from the store.  Never fails.
  async function save() {
    if (!db || written.size === 0) return;
    const changed = Array.from(written);
    written.clear();
    try {
      await transaction('readwrite', store => {
        for (const name of changed) {
          const path = FOLDER + '/' + name, data = read(path);
          if (data) store.put({ timestamp: new Date(), mode: FS.stat(path).mode, contents: data }, keyOf(name));
          else store.delete(keyOf(name));
        }
      });
      for (const name of changed) {
        if (read(FOLDER + '/' + name)) kept.add(name); else kept.delete(name);
      }
    } catch (e) {
      notKept(e);
    }
  }

  // Drops the kept file `name` (one that the program could not open), so
  // that the next start uses the packaged one, and says so.
  async function drop(name) {
    if (!db || !kept.has(name)) return;
    try {
      await transaction('readwrite', store => { store.delete(keyOf(name)); });
      kept.delete(name);
      Module.vocaPage.notice('dropped ' + name, `El archivo ${name} guardado en este navegador no se ` +
                             'pudo abrir: se ha descartado y al volver a empezar se usará el del diccionario.');
    } catch (e) {
      notKept(e);
    }
  }

  return {
    open,
    ready,
    save: async () => { if (saving) await saving; await save(); },
    idle: async () => { while (saving) await saving; },
    drop,
    isKept: name => kept.has(name),
    keptCount: () => kept.size,
    isPersistent: () => db !== null,
  };
})();
