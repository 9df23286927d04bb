// site.mjs - finishes a folder of the web build as a static site, once
// everything else in it is built:
//   - site.js: the site's version (a hash of all its files), each file's
//     size (the page's progress) and hash (the key the service worker keeps
//     it under), for loader.js;
//   - with --worker TEMPLATE: sw.js, the service worker (the template with
//     the site's description in front: its version, every file's size and
//     hash, site.js's too, which it checks each file against before it keeps
//     it), keeping the files named by --keep;
//   - beside every file that compresses, its .br and .gz forms, so that a
//     server can send them as they are (Content-Encoding); made again only
//     when the file is newer, and removed when the file has gone.
//
// Usage: node site.mjs FOLDER [--worker TEMPLATE] [--keep FILE...]
// Run by cmake/wasm.cmake as the last step of the web build.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const Compressible = /\.(html|js|mjs|css|wasm|data|ttf|txt|webmanifest|json|svg)$/;
const Siblings = /\.(br|gz)$/;
const Made = new Set(['site.js', 'sw.js']);

function usage() {
  console.error('usage: node site.mjs FOLDER [--worker TEMPLATE] [--keep FILE...]');
  process.exit(2);
}

const args = process.argv.slice(2);
const folder = args.shift();
if (!folder) usage();
let worker = null;
const keep = [];
while (args.length) {
  const a = args.shift();
  if (a === '--worker' && args.length) worker = args.shift();
  else if (a === '--keep') while (args.length && !args[0].startsWith('--')) keep.push(args.shift());
  else usage();
}

// The site's files, as paths relative to the folder with '/' between parts.
function filesOf(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) out.push(...filesOf(path.join(dir, entry.name), rel + '/'));
    else if (entry.isFile() && !Siblings.test(entry.name) && !Made.has(rel)) out.push(rel);
  }
  return out.sort();
}

const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);

function writeIfChanged(file, text) {
  if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text) return;
  fs.writeFileSync(file, text);
}

// The .br and .gz forms of `file`, made again when it is newer than they are.
function compress(file) {
  const st = fs.statSync(file);
  let bytes = null;
  const forms = [
    ['.br', (b) => zlib.brotliCompressSync(b, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length } })],
    ['.gz', (b) => zlib.gzipSync(b, { level: zlib.constants.Z_BEST_COMPRESSION })],
  ];
  for (const [suffix, pack] of forms) {
    const out = file + suffix;
    if (fs.existsSync(out) && fs.statSync(out).mtimeMs >= st.mtimeMs) continue;
    bytes ??= fs.readFileSync(file);
    const packed = pack(bytes);
    // Not worth sending when it saves almost nothing.
    if (packed.length >= bytes.length * 0.95) fs.rmSync(out, { force: true });
    else fs.writeFileSync(out, packed);
  }
}

const files = filesOf(folder);
const sizes = {}, hashes = {};
const whole = crypto.createHash('sha256');
for (const name of files) {
  const bytes = fs.readFileSync(path.join(folder, name));
  sizes[name] = bytes.length;
  hashes[name] = hashOf(bytes);
  whole.update(`${name}\0${hashes[name]}\0`);
}
if (worker) whole.update(fs.readFileSync(worker));
const version = whole.digest('hex').slice(0, 16);

writeIfChanged(path.join(folder, 'site.js'),
               `// The site's version, its files' sizes and hashes (made by tools/web/site.mjs).\n` +
               `var Site = ${JSON.stringify({ version, sizes, hashes })};\n`);
if (worker) {
  const own = fs.readFileSync(path.join(folder, 'site.js'));
  const all = { sizes: { ...sizes, 'site.js': own.length }, hashes: { ...hashes, 'site.js': hashOf(own) } };
  const kept = {};
  for (const name of [...keep, 'site.js']) {
    if (all.hashes[name]) kept[name] = all.hashes[name];
    else throw new Error(`site.mjs: ${name}, to be kept offline, is not in ${folder}`);
  }
  writeIfChanged(path.join(folder, 'sw.js'),
                 `self.Site = ${JSON.stringify({ version, keep: kept, ...all })};\n` + fs.readFileSync(worker, 'utf8'));
}

for (const name of [...files, 'site.js', ...(worker ? ['sw.js'] : [])])
  if (Compressible.test(name)) compress(path.join(folder, name));
// Forms whose file has gone.
(function prune(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) prune(p);
    else if (Siblings.test(entry.name) && !fs.existsSync(p.replace(Siblings, ''))) fs.rmSync(p);
  }
})(folder);
