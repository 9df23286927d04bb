// pictures.mjs - the picture formats the site's tools and the web tests read
// and write: uncompressed BMP files (the game's resources, the headless
// snapshots) read as pixels, and 8-bit PNG files read and written. Pictures
// in memory are { width, height, rgba } (a Buffer of RGBA bytes, rows top to
// bottom). A file these functions cannot read throws an Error saying why.
import fs from 'node:fs';
import zlib from 'node:zlib';

const Signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// A 24- or 32-bit uncompressed BMP file as pixels 0xRRGGBB, rows top to
// bottom, with at(x, y).
export function readBmp(file) {
  const b = fs.readFileSync(file);
  if (b.length < 54 || b.toString('latin1', 0, 2) !== 'BM') throw new Error(`${file}: not a BMP file`);
  const offset = b.readUInt32LE(10), width = b.readInt32LE(18), height = b.readInt32LE(22);
  const bits = b.readUInt16LE(28), compression = b.readUInt32LE(30);
  if ((bits !== 24 && bits !== 32) || compression !== 0)
    throw new Error(`${file}: ${bits}-bit pictures of compression ${compression} are not read here`);
  const bytes = bits / 8, h = Math.abs(height), stride = (width * bytes + 3) & ~3;
  if (width <= 0 || h === 0 || width * h > 1 << 26 || offset + stride * h > b.length)
    throw new Error(`${file}: a picture of ${width} x ${height} that the file does not hold`);
  const px = new Uint32Array(width * h);
  for (let y = 0; y < h; y++) {
    const row = offset + (height > 0 ? h - 1 - y : y) * stride;
    for (let x = 0; x < width; x++) {
      const at = row + x * bytes;
      px[y * width + x] = b[at + 2] << 16 | b[at + 1] << 8 | b[at];
    }
  }
  return { width, height: h, px, at(x, y) { return px[y * width + x]; } };
}

// Pixels 0xRRGGBB (readBmp's) as an opaque RGBA picture.
export function fromPixels({ width, height, px }) {
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < px.length; i++) {
    rgba[i * 4] = px[i] >> 16 & 255;
    rgba[i * 4 + 1] = px[i] >> 8 & 255;
    rgba[i * 4 + 2] = px[i] & 255;
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

function chunks(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(Signature)) throw new Error('not a PNG file');
  const out = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (at + 12 + length > bytes.length) throw new Error('a chunk runs past the end of the file');
    out.push({ type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return out;
}

// The predictor of PNG's filter `filter` for a byte whose left, up and
// up-left neighbours are a, b and c.
function predict(filter, a, b, c) {
  switch (filter) {
  case 0: return 0;
  case 1: return a;
  case 2: return b;
  case 3: return (a + b) >> 1;
  case 4: {
    const e = a + b - c, da = Math.abs(e - a), db = Math.abs(e - b), dc = Math.abs(e - c);
    return da <= db && da <= dc ? a : db <= dc ? b : c;
  }
  default: return -1;
  }
}

// An 8-bit RGB or RGBA PNG without interlacing, decoded.
export function decodePng(bytes) {
  const list = chunks(bytes);
  const header = list.find((c) => c.type === 'IHDR');
  if (!header || header.data.length < 13) throw new Error('no header');
  const width = header.data.readUInt32BE(0), height = header.data.readUInt32BE(4);
  const [depth, colour, , , interlace] = header.data.subarray(8, 13);
  const channels = { 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace !== 0) throw new Error('only 8-bit RGB or RGBA pictures without interlacing are read');
  if (!width || !height || width * height > 1 << 24) throw new Error(`a picture of ${width} x ${height} is too large`);
  const raw = zlib.inflateSync(Buffer.concat(list.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('the picture data is short');
  const rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const p = predict(filter, i >= channels ? line[i - channels] : 0, prev[i], i >= channels ? prev[i - channels] : 0);
      if (p < 0) throw new Error(`row ${y} has the unknown filter ${filter}`);
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      line.copy(rgba, (y * width + x) * 4, x * channels, x * channels + channels);
      if (channels === 3) rgba[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, rgba };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// The picture as a PNG file: RGB when it is opaque, each row with the filter
// that leaves it the smallest sum of bytes (as signed), the most compression
// zlib gives. The same picture always gives the same bytes.
export function encodePng({ width, height, rgba }) {
  let opaque = true;
  for (let i = 3; i < rgba.length && opaque; i += 4) opaque = rgba[i] === 255;
  const channels = opaque ? 3 : 4, stride = width * channels;
  const rows = Buffer.alloc(height * stride);
  for (let i = 0, o = 0; i < width * height; i++, o += channels) rgba.copy(rows, o, i * 4, i * 4 + channels);
  const raw = Buffer.alloc(height * (stride + 1));
  const zero = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const cur = rows.subarray(y * stride, (y + 1) * stride), prev = y ? rows.subarray((y - 1) * stride, y * stride) : zero;
    let best = 0, bestCost = Infinity;
    for (let filter = 0; filter <= 4; filter++) {
      let cost = 0;
      for (let i = 0; i < stride; i++) {
        const d = (cur[i] - predict(filter, i >= channels ? cur[i - channels] : 0, prev[i],
                                    i >= channels ? prev[i - channels] : 0)) & 255;
        cost += d < 128 ? d : 256 - d;
      }
      if (cost < bestCost) best = filter, bestCost = cost;
    }
    for (let i = 0; i < stride; i++)
      line[i] = cur[i] - predict(best, i >= channels ? cur[i - channels] : 0, prev[i], i >= channels ? prev[i - channels] : 0);
    raw[y * (stride + 1)] = best;
    line.copy(raw, y * (stride + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = opaque ? 2 : 6;
  const packed = zlib.deflateSync(raw, { level: 9, memLevel: 9, strategy: zlib.constants.Z_FILTERED });
  return Buffer.concat([Signature, chunk('IHDR', header), chunk('IDAT', packed), chunk('IEND', Buffer.alloc(0))]);
}
