// serve.mjs - serves the web build's page folder over HTTP on 127.0.0.1, for
// `./play web`, the web tests and the page benchmarks. Plain node, no
// packages.
//
// Only files that resolve inside the folder are served: a symbolic link
// whose target lies outside it is refused like a path that climbs out. Each
// file goes out with its type (application/wasm for the code, which lets the
// browser compile it while it loads), an ETag and a Last-Modified; a
// conditional request for an unchanged file gets 304 with no body. Responses
// say `Cache-Control: no-cache`, so a browser asks again on every visit and a
// rebuilt page is what a reload shows, while an unchanged file costs only the
// question.
//
// Precompressed files: for a request of X, where the folder also holds X.br
// or X.gz, a regular file at least as new as X, and the request's
// Accept-Encoding takes that coding (q above 0, by name or by `*`), the
// sibling is sent in X's place with `Content-Encoding: br` or `gzip`; of the
// two, the one with the higher q wins, br when they tie. A response for a
// file that has such a sibling says `Vary: Accept-Encoding`, whichever it
// sends. X.br and X.gz asked for by their own names are sent as they are.
//
// A request that fails ends with a status and the server goes on: 400 for a
// path that cannot be a file name, 403 for one outside the folder or a file
// that cannot be read, 404 for one that is missing (or removed while asked
// for) or is no regular file (a folder, a pipe, a socket, a device), 405 for methods other than GET and HEAD, 503 while the process is out
// of file descriptors, 500 for anything else.
//
// Usage: node serve.mjs FOLDER [PORT]   (PORT 0: any free port)
// Prints "serving http://127.0.0.1:PORT/" once it listens; failed requests
// of status 500 and above, and connections that could not be taken, are
// reported on standard error. As a module, serve(folder, port) resolves to
// the listening server.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.bmp': 'image/bmp',
  '.txt': 'text/plain; charset=utf-8', '.br': 'application/x-brotli', '.gz': 'application/gzip',
};

// The codings a file may have a precompressed sibling in, by preference.
const codings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz', alias: 'x-gzip' }];

// A stalled connection (a client that stops reading) is dropped after this
// long without progress, so that such clients cannot hold the descriptors
// for ever.
const IdleMs = 30000;

class Refusal extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function statusOfError(err) {
  if (err instanceof Refusal) return err.status;
  switch (err && err.code) {
    case 'ENOENT': case 'ENOTDIR': case 'EISDIR': case 'ELOOP': case 'ENAMETOOLONG': return 404;
    case 'EACCES': case 'EPERM': return 403;
    case 'EMFILE': case 'ENFILE': return 503;
    default: return 500;
  }
}

// The q value Accept-Encoding gives a coding: by its name, else by `*`;
// 0 when the header names neither.
function acceptance(header, coding, alias) {
  let star = 0;
  for (const part of header.split(',')) {
    const [name, ...params] = part.split(';').map((s) => s.trim().toLowerCase());
    let q = 1;
    for (const p of params) {
      const m = /^q=([0-9.]+)$/.exec(p);
      if (m) q = Number(m[1]);
    }
    if (!Number.isFinite(q)) q = 0;
    if (name === coding || (alias && name === alias)) return q;
    if (name === '*') star = q;
  }
  return star;
}

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

// The regular file at `file`, open, with its status (bigint times); refused
// unless its real location, links followed, lies inside the folder. What is
// no regular file (a pipe, a socket, a device) is refused before it is
// opened, and the file is opened without waiting, so that a pipe put in its
// place meanwhile cannot hold one of node's few file threads for ever; the
// open file is checked once more.
async function openInside(root, file) {
  const real = await fs.promises.realpath(file);
  if (!inside(root, real)) throw new Refusal(403, 'outside the folder');
  if (!(await fs.promises.stat(real)).isFile()) throw new Refusal(404, 'not a file');
  const { O_RDONLY, O_NONBLOCK, O_NOFOLLOW } = fs.constants;
  const handle = await fs.promises.open(real, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  try {
    const st = await handle.stat({ bigint: true });
    if (!st.isFile()) throw new Refusal(404, 'not a file');
    return { handle, st };
  } catch (err) {
    await handle.close();
    throw err;
  }
}

function tag(st, coding) {
  return `"${st.size.toString(16)}-${st.mtimeNs.toString(16)}${coding ? '-' + coding : ''}"`;
}

// Whether the request's validators match what would be sent.
function notModified(req, etag, mtimeMs) {
  const match = req.headers['if-none-match'];
  if (match !== undefined) {
    const bare = etag.replace(/^W\//, '');
    return match.split(',').some((t) => {
      const s = t.trim();
      return s === '*' || s.replace(/^W\//, '') === bare;
    });
  }
  const since = Date.parse(req.headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(mtimeMs / 1000) * 1000 <= since;
}

// Of the file and its precompressed siblings, the one to send: a sibling
// that the request accepts, else the file itself. The others are closed.
async function precompressed(root, file, plain, accepted) {
  let chosen = plain, coding = null, vary = false, best = 0;
  try {
    for (const c of codings) {
      let sibling;
      try {
        sibling = await openInside(root, file + c.suffix);
      } catch (err) {
        if (statusOfError(err) === 503) throw err;
        continue;
      }
      const q = sibling.st.mtimeNs < plain.st.mtimeNs ? -1 : acceptance(accepted, c.name, c.alias);
      vary ||= q >= 0;
      if (q > best) {
        [chosen, sibling] = [sibling, chosen];
        coding = c.name;
        best = q;
      }
      if (sibling !== plain) await sibling.handle.close();
    }
  } catch (err) {
    if (chosen !== plain) await chosen.handle.close();
    await plain.handle.close();
    throw err;
  }
  if (chosen !== plain) await plain.handle.close();
  return { chosen, coding, vary };
}

async function answer(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let name;
  try {
    const target = req.url.startsWith('/') ? req.url.replace(/[?#].*$/s, '') : new URL(req.url).pathname;
    name = decodeURIComponent(target);
  } catch {
    throw new Refusal(400, 'not a path');
  }
  if (name.includes('\0')) throw new Refusal(400, 'a zero byte in the path');
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + name);
  if (!inside(root, file)) throw new Refusal(403, 'outside the folder');

  const plain = await openInside(root, file);
  const { chosen, coding, vary } = await precompressed(root, file, plain, req.headers['accept-encoding'] ?? '');
  const { handle, st } = chosen;
  const etag = tag(st, coding);
  const mtimeMs = Number(st.mtimeMs);
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(mtimeMs).toUTCString(),
  };
  if (vary) headers.Vary = 'Accept-Encoding';
  if (notModified(req, etag, mtimeMs)) {
    await handle.close();
    delete headers['Content-Type'];
    res.writeHead(304, headers).end();
    return;
  }
  if (coding) headers['Content-Encoding'] = coding;
  headers['Content-Length'] = st.size.toString();
  res.writeHead(200, headers);
  if (req.method === 'HEAD' || st.size === 0n) {
    await handle.close();
    res.end();
    return;
  }
  // The stream closes the file when it ends, fails or the client goes. It
  // sends no more than the length said, should the file grow meanwhile.
  pipeline(handle.createReadStream({ start: 0, end: Number(st.size) - 1 }), res, (err) => {
    if (err && err.code !== 'ERR_STREAM_PREMATURE_CLOSE') report(req, 500, err);
  });
}

function report(req, status, err) {
  console.error(`serve.mjs: ${req.method} ${JSON.stringify(req.url)}: ${status} (${err.code || err.message})`);
}

function fail(req, res, err) {
  const status = statusOfError(err);
  if (status >= 500) report(req, status, err);
  if (res.headersSent) {
    res.destroy();
    return;
  }
  const headers = { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' };
  if (status === 503) headers['Retry-After'] = '1';
  res.writeHead(status, headers).end(`${http.STATUS_CODES[status]}\n`);
}

export function serve(folder, port) {
  const root = fs.realpathSync(path.resolve(folder));
  const server = http.createServer((req, res) => {
    answer(root, req, res).catch((err) => fail(req, res, err));
  });
  server.timeout = IdleMs;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      // Once listening, an error is a connection that could not be taken
      // (out of descriptors, say); the server goes on with the others.
      server.on('error', (err) => console.error(`serve.mjs: a connection failed: ${err.code || err.message}`));
      resolve(server);
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] ?? 8000);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  let listening;
  try {
    listening = serve(folder, port);
  } catch (err) {
    console.error(`serve.mjs: cannot serve ${folder}: ${err.message}`);
    process.exit(1);
  }
  listening.then((s) => {
    console.log(`serving http://127.0.0.1:${s.address().port}/`);
  }, (err) => {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  });
}
