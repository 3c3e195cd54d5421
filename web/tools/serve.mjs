// A static server for the page's folder on the loopback, as a plain static
// host would serve it: each file with its type, and compressed when the
// browser accepts it and the folder holds NAME.br or NAME.gz beside it.
// `make web-serve` runs it on build-web/dist; the browser tests run it in
// their own process, under a path prefix or with some files missing.
//   node serve.mjs DIR [PORT]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { join, normalize, extname, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch (e) {
    return false;
  }
}

// Serves `root` on 127.0.0.1.  Options: `port` (0: a free one), `prefix` (the
// path the folder is served under, "/" or like "/voca/"), `missing` (names
// answered with 404), `compress` (false: never compressed).  Every request is
// recorded in `requests` as {path, status, encoding}.
export async function serve(root, { port = 0, prefix = '/', missing = [], compress = true } = {}) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const record = { path: decodeURIComponent(new URL(request.url, 'http://x').pathname), status: 404, encoding: '' };
    requests.push(record);
    let name = record.path.startsWith(prefix) ? record.path.slice(prefix.length) : null;
    if (name === '') name = 'index.html';
    const path = name === null ? null : normalize(join(root, name));
    if (path === null || !path.startsWith(normalize(root) + sep) || missing.includes(name) || !(await isFile(path))) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('404: no existe\n');
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    let file = path;
    if (compress) {
      for (const [encoding, suffix] of ENCODINGS) {
        if (new RegExp(`\\b${encoding}\\b`).test(accepted) && (await isFile(path + suffix))) {
          file = path + suffix;
          record.encoding = encoding;
          break;
        }
      }
    }
    const body = await readFile(file);
    const headers = {
      'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    if (record.encoding) headers['Content-Encoding'] = record.encoding;
    record.status = 200;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const address = `http://127.0.0.1:${server.address().port}${prefix}`;
  return {
    url: address,
    requests,
    close: () => new Promise(resolve => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('uso: node serve.mjs CARPETA [PUERTO]');
    process.exit(2);
  }
  const served = await serve(root, { port: Number(port || 8000) });
  console.log(`voca: ${served.url}`);
}
