// serve_test.mjs - the page server of `./play web` (tools/web/serve.mjs) as
// its own process on a free port, given hostile requests, files that change
// under it, clients that hold its descriptors, and browsers that ask for
// compressed files and for validation.
//
// Usage: node serve_test.mjs   (exit status 0 when every case holds)
// Run as root, the server runs as nobody where it can, so that a file's
// permissions still keep it out; where it cannot (nobody cannot read the
// server or the scratch folders), the case of an unreadable file is left out.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import test, { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const serveMjs = path.resolve(here, '../../tools/web/serve.mjs');
const Nobody = 65534;

// A scratch folder the server's user can read, removed at the end.
const scratches = [];
function scratch() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brixelfall-serve-'));
  fs.chmodSync(dir, 0o755);
  scratches.push(dir);
  return dir;
}
after(() => {
  for (const dir of scratches) fs.rmSync(dir, { recursive: true, force: true });
});

// Who the server runs as: nobody when this runs as root and nobody can read
// both the server and a scratch file; else this process's user. Permissions
// hold for the server unless it runs as root.
const serverUser = (() => {
  if (!process.getuid || process.getuid() !== 0) return {};
  const probe = path.join(scratch(), 'probe.txt');
  fs.writeFileSync(probe, 'probe');
  const read = `require('fs').readFileSync(${JSON.stringify(serveMjs)}); require('fs').readFileSync(${JSON.stringify(probe)})`;
  const r = spawnSync(process.execPath, ['-e', read], { uid: Nobody, gid: Nobody, stdio: 'ignore' });
  return r.status === 0 ? { uid: Nobody, gid: Nobody } : null;
})();
const permissionsHold = serverUser !== null;

// The server on `folder`, started and listening; `limit`: its process's
// number of descriptors.
async function start(folder, { limit } = {}) {
  const command = limit ? ['/bin/sh', '-c', `ulimit -n ${limit} && exec "$@"`, 'sh'] : [];
  const argv = [...command, process.execPath, serveMjs, folder, '0'];
  const child = spawn(argv[0], argv.slice(1), {
    stdio: ['ignore', 'pipe', 'pipe'],
    ...serverUser,
  });
  let out = '', err = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  child.stderr.on('data', (d) => { err += d; });
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const m = /serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve(Number(m[1]));
    });
    exited.then((e) => reject(new Error(`the server ended before listening (${JSON.stringify(e)}): ${err}`)));
  });
  const server = {
    port,
    child,
    stderr: () => err,
    alive() {
      assert.equal(child.exitCode, null, `the server ended:\n${err}`);
      assert.equal(child.signalCode, null, `the server was killed:\n${err}`);
    },
    async stop() {
      server.alive();
      assert.doesNotMatch(err, /Error:|Uncaught|at .*\.mjs:\d+/, 'the server reported an exception');
      child.kill();
      await exited;
    },
    // Waits until the server's standard error matches `pattern`.
    async untilReported(pattern) {
      while (!pattern.test(err)) {
        server.alive();
        await Promise.race([new Promise((resolve) => child.stderr.once('data', resolve)), exited]);
      }
    },
  };
  return server;
}

// One request; resolves to { status, headers, body } with the body as bytes,
// or { error } when the connection failed.
function request(port, target, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve) => {
    const req = http.request({ host: '127.0.0.1', port, path: target, method, headers, agent: false }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
      res.on('error', (error) => resolve({ error }));
    });
    req.on('error', (error) => resolve({ error }));
    req.end();
  });
}

// A request written as raw bytes, for paths a client library would mend;
// resolves to the status line's number.
function rawRequest(port, target) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.end(`GET ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);
    });
    let reply = '';
    socket.on('data', (d) => { reply += d; });
    socket.on('end', () => resolve(Number(/^HTTP\/1\.1 (\d+)/.exec(reply)?.[1])));
    socket.on('error', reject);
  });
}

test('hostile requests end with a status and the server goes on', async () => {
  const dir = scratch();
  fs.writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  fs.writeFileSync(path.join(dir, 'locked.js'), 'secret');
  fs.chmodSync(path.join(dir, 'locked.js'), 0);
  fs.mkdirSync(path.join(dir, 'sub'));
  const server = await start(dir);
  const cases = [
    ['/%00', 400], ['/index.html%00.png', 400], ['/%zz', 400], ['/%C0%AF', 400],
    ['/missing.js', 404], ['/sub', 404], ['/sub/', 404],
    ['/' + 'a'.repeat(5000), 404], ['/index.html?x=%00', 200], ['/', 200],
  ];
  if (permissionsHold) cases.push(['/locked.js', 403]);
  for (const [target, status] of cases) {
    const r = await request(server.port, target);
    assert.equal(r.status, status, `GET ${target}`);
  }
  for (const target of ['/../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2fetc/passwd']) {
    const status = await rawRequest(server.port, target);
    assert.ok(status === 403 || status === 404, `GET ${target} gave ${status}`);
  }
  assert.equal((await request(server.port, '/', { method: 'POST' })).status, 405);
  assert.equal((await request(server.port, '/index.html')).body.toString(), '<p>page</p>');
  await server.stop();
});

test('what is no regular file is refused without waiting on it, however often it is asked for', async () => {
  const dir = scratch();
  fs.writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  // A pipe that nobody writes (opening it to read would wait for a writer),
  // a socket, and a link to a pipe; and the same as a precompressed sibling.
  assert.equal(spawnSync('mkfifo', [path.join(dir, 'fonts.data')]).status, 0);
  assert.equal(spawnSync('mkfifo', [path.join(dir, 'page.js.br')]).status, 0);
  fs.writeFileSync(path.join(dir, 'page.js'), 'page');
  fs.symlinkSync('fonts.data', path.join(dir, 'link.data'));
  const socket = net.createServer();
  await new Promise((resolve) => socket.listen(path.join(dir, 'socket.txt'), resolve));
  fs.chmodSync(path.join(dir, 'socket.txt'), 0o777);
  const server = await start(dir);
  // More requests at once than node has threads for files.
  const targets = ['/fonts.data', '/link.data', '/socket.txt'];
  const replies = await Promise.all(Array.from({ length: 16 }, (_, i) => request(server.port, targets[i % 3])));
  for (const [i, r] of replies.entries()) assert.equal(r.status, 404, `GET ${targets[i % 3]}`);
  const page = await request(server.port, '/page.js', { headers: { 'Accept-Encoding': 'br' } });
  assert.equal(page.status, 200);
  assert.equal(page.headers['content-encoding'], undefined);
  assert.equal(page.body.toString(), 'page');
  const index = await request(server.port, '/index.html');
  assert.equal(index.status, 200);
  assert.equal(index.body.toString(), '<p>page</p>');
  await new Promise((resolve) => socket.close(resolve));
  await server.stop();
});

test('symbolic links are followed only to what lies inside the folder', async () => {
  const dir = scratch(), outside = scratch();
  fs.writeFileSync(path.join(outside, 'secret.txt'), 'outside');
  fs.writeFileSync(path.join(dir, 'page.js'), 'inside');
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(dir, 'leak.txt'));
  fs.symlinkSync(outside, path.join(dir, 'out'));
  fs.symlinkSync('/etc/passwd', path.join(dir, 'passwd.txt'));
  fs.symlinkSync('page.js', path.join(dir, 'alias.js'));
  fs.symlinkSync(dir, path.join(outside, 'site'));
  // The folder itself given by a link is served as the folder it names.
  const server = await start(path.join(outside, 'site'));
  for (const target of ['/leak.txt', '/out/secret.txt', '/passwd.txt']) {
    const r = await request(server.port, target);
    assert.equal(r.status, 403, `GET ${target}`);
  }
  const alias = await request(server.port, '/alias.js');
  assert.equal(alias.status, 200);
  assert.equal(alias.body.toString(), 'inside');
  assert.equal(alias.headers['content-type'], 'text/javascript; charset=utf-8');
  await server.stop();
});

test('a file removed and made again while it is asked for is sent whole or missing', async () => {
  const dir = scratch();
  const file = path.join(dir, 'brixelfall.js');
  const versions = ['a', 'b'].map((c) => c.repeat(256 * 1024));
  fs.writeFileSync(file, versions[0]);
  const server = await start(dir);
  // A rebuild that keeps removing and writing the file, while requests come.
  let rebuilding = true, made = 0;
  const rebuild = (async () => {
    while (rebuilding) {
      fs.rmSync(file, { force: true });
      await new Promise((resolve) => setImmediate(resolve));
      fs.writeFileSync(file, versions[++made % 2]);
      await new Promise((resolve) => setImmediate(resolve));
    }
  })();
  const seen = { 200: 0, 404: 0 };
  for (let round = 0; round < 50; ++round) {
    const replies = await Promise.all(Array.from({ length: 8 }, () => request(server.port, '/brixelfall.js')));
    for (const r of replies) {
      assert.ok(!r.error, `a request failed: ${r.error}`);
      assert.ok(r.status === 200 || r.status === 404, `status ${r.status}`);
      ++seen[r.status];
      if (r.status !== 200) continue;
      // What was sent is one whole version or a part of one being written.
      const text = r.body.toString();
      assert.equal(r.body.length, Number(r.headers['content-length']));
      assert.ok(versions.some((v) => v.startsWith(text)), 'the body mixes versions');
    }
  }
  rebuilding = false;
  await rebuild;
  assert.ok(seen[200] > 0, 'no request found the file');
  await server.stop();
});

test('clients that never read take the descriptors; the server says so and recovers', async () => {
  const dir = scratch();
  fs.writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  fs.writeFileSync(path.join(dir, 'fonts.data'), Buffer.alloc(8 << 20, 7));
  const limit = 256;
  const server = await start(dir, { limit });
  const hostile = [];
  for (let i = 0; i < limit + 64; ++i) {
    const s = net.connect(server.port, '127.0.0.1');
    s.on('error', () => {});
    s.pause();
    s.write('GET /fonts.data HTTP/1.1\r\nHost: x\r\n\r\n');
    hostile.push(s);
  }
  await server.untilReported(/EMFILE/);
  for (const s of hostile) s.destroy();
  // Until the server has closed what the clients left, a request may still
  // find no descriptor: it is then refused (503) or its connection dropped.
  for (;;) {
    server.alive();
    const r = await request(server.port, '/index.html');
    if (r.status === 200) {
      assert.equal(r.body.toString(), '<p>page</p>');
      break;
    }
    assert.ok(r.error || r.status === 503, `status ${r.status}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
  await server.stop();
});

test('precompressed siblings are sent to browsers that take them', async () => {
  const dir = scratch();
  const script = 'console.log("brixelfall");\n'.repeat(200);
  const write = (name, bytes) => fs.writeFileSync(path.join(dir, name), bytes);
  write('page.js', script);
  write('page.js.br', zlib.brotliCompressSync(script));
  write('page.js.gz', zlib.gzipSync(script));
  write('game.wasm', script);
  write('game.wasm.gz', zlib.gzipSync(script));
  write('plain.css', script);
  // A sibling older than its file is left from an earlier build.
  write('stale.json', script);
  write('stale.json.gz', zlib.gzipSync('{}'));
  const old = new Date(Date.now() - 3600e3);
  fs.utimesSync(path.join(dir, 'stale.json.gz'), old, old);
  const server = await start(dir);
  const cases = [
    // [file, Accept-Encoding, the coding sent, Vary]
    ['/page.js', 'br', 'br', true],
    ['/page.js', 'gzip', 'gzip', true],
    ['/page.js', 'gzip, deflate, br', 'br', true],
    ['/page.js', 'br;q=0, gzip', 'gzip', true],
    ['/page.js', 'gzip;q=1, br;q=0.5', 'gzip', true],
    ['/page.js', 'BR;Q=0.2, GZIP;q=0.2', 'br', true],
    ['/page.js', 'x-gzip', 'gzip', true],
    ['/page.js', '*', 'br', true],
    ['/page.js', '*, br;q=0', 'gzip', true],
    ['/page.js', 'identity', undefined, true],
    ['/page.js', 'deflate', undefined, true],
    ['/page.js', undefined, undefined, true],
    ['/game.wasm', 'gzip, deflate, br', 'gzip', true],
    ['/game.wasm', 'br', undefined, true],
    ['/plain.css', 'gzip, br', undefined, false],
    ['/stale.json', 'gzip', undefined, false],
  ];
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  for (const [file, accept, coding, vary] of cases) {
    const what = `${file} with Accept-Encoding ${accept}`;
    const r = await request(server.port, file, { headers: accept ? { 'Accept-Encoding': accept } : {} });
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], coding, what);
    assert.equal(r.headers.vary, vary ? 'Accept-Encoding' : undefined, what);
    assert.equal(Number(r.headers['content-length']), r.body.length, what);
    assert.equal((coding ? decode[coding](r.body) : r.body).toString(), script, what);
  }
  // Asked for by its own name, a compressed file is sent as it is.
  const gz = await request(server.port, '/page.js.gz', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(gz.headers['content-encoding'], undefined);
  assert.equal(gz.headers['content-type'], 'application/gzip');
  await server.stop();
});

test('files have types and validators, and an unchanged one is not sent again', async () => {
  const dir = scratch();
  const types = {
    'brixelfall.wasm': 'application/wasm', 'brixelfall.js': 'text/javascript; charset=utf-8',
    'index.html': 'text/html; charset=utf-8', 'page.css': 'text/css; charset=utf-8',
    'fonts.data': 'application/octet-stream', 'manifest.webmanifest': 'application/manifest+json',
    'versions.json': 'application/json', 'icon.png': 'image/png', 'icon.svg': 'image/svg+xml',
    'README': 'application/octet-stream',
  };
  for (const name of Object.keys(types)) fs.writeFileSync(path.join(dir, name), `${name}\n`);
  fs.writeFileSync(path.join(dir, 'page.css.br'), zlib.brotliCompressSync('page.css\n'));
  const server = await start(dir);
  for (const [name, type] of Object.entries(types)) {
    const r = await request(server.port, '/' + name);
    assert.equal(r.headers['content-type'], type, name);
    assert.match(r.headers.etag, /^"[^"]+"$/, name);
    assert.ok(Date.parse(r.headers['last-modified']) > 0, name);
    const head = await request(server.port, '/' + name, { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers.etag, r.headers.etag);
    // A second visit: the browser asks with what it holds and gets nothing.
    for (const ask of [{ 'If-None-Match': r.headers.etag }, { 'If-None-Match': `W/${r.headers.etag}, "other"` },
      { 'If-Modified-Since': r.headers['last-modified'] }]) {
      const again = await request(server.port, '/' + name, { headers: ask });
      assert.equal(again.status, 304, `${name} with ${JSON.stringify(ask)}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, r.headers.etag);
    }
    const other = await request(server.port, '/' + name, { headers: { 'If-None-Match': '"other"' } });
    assert.equal(other.status, 200);
  }
  // The compressed and the plain file are different things to a cache.
  const plain = await request(server.port, '/page.css');
  const br = await request(server.port, '/page.css', { headers: { 'Accept-Encoding': 'br' } });
  assert.notEqual(plain.headers.etag, br.headers.etag);
  const cross = await request(server.port, '/page.css', { headers: { 'If-None-Match': br.headers.etag } });
  assert.equal(cross.status, 200);
  assert.equal(cross.body.toString(), 'page.css\n');
  // A rebuilt file is sent again, with a validator of its own.
  const file = path.join(dir, 'brixelfall.js');
  const before = await request(server.port, '/brixelfall.js');
  fs.writeFileSync(file, 'rebuilt\n');
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(file, later, later);
  const after = await request(server.port, '/brixelfall.js', {
    headers: { 'If-None-Match': before.headers.etag, 'If-Modified-Since': before.headers['last-modified'] },
  });
  assert.equal(after.status, 200);
  assert.equal(after.body.toString(), 'rebuilt\n');
  assert.notEqual(after.headers.etag, before.headers.etag);
  await server.stop();
});
