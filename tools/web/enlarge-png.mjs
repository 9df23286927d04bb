// enlarge-png.mjs - a PNG picture made larger by a whole factor, each pixel
// becoming a square of pixels (nearest neighbour, so the pixel art stays
// sharp): the site's icons from the game's own icon.
//
// Usage: node enlarge-png.mjs IN.png FACTOR OUT.png [SIDE RRGGBB]
// With SIDE and a colour, the enlarged picture sits in the middle of a
// square of SIDE pixels of that colour (a maskable icon). Reads 8-bit RGB
// or RGBA pictures without interlacing (what the icons are); anything else
// is refused with a message.
import fs from 'node:fs';
import zlib from 'node:zlib';

const Signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function fail(why) {
  console.error(`enlarge-png.mjs: ${why}`);
  process.exit(1);
}

function chunks(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(Signature)) fail('not a PNG file');
  const out = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (at + 12 + length > bytes.length) fail('a chunk runs past the end of the file');
    out.push({ type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return out;
}

// The picture as rows of RGBA bytes.
function decode(bytes) {
  const list = chunks(bytes);
  const header = list.find((c) => c.type === 'IHDR');
  if (!header || header.data.length < 13) fail('no header');
  const width = header.data.readUInt32BE(0), height = header.data.readUInt32BE(4);
  const [depth, colour, , , interlace] = header.data.subarray(8, 13);
  const channels = { 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace !== 0) fail('only 8-bit RGB or RGBA pictures without interlacing are read');
  if (!width || !height || width * height > 1 << 24) fail(`a picture of ${width} x ${height} is not an icon`);
  const raw = zlib.inflateSync(Buffer.concat(list.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) fail('the picture data is short');
  const rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p;
      switch (filter) {
      case 0: p = 0; break;
      case 1: p = a; break;
      case 2: p = b; break;
      case 3: p = (a + b) >> 1; break;
      case 4: {
        const e = a + b - c, da = Math.abs(e - a), db = Math.abs(e - b), dc = Math.abs(e - c);
        p = da <= db && da <= dc ? a : db <= dc ? b : c;
        break;
      }
      default: fail(`row ${y} has the unknown filter ${filter}`);
      }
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

function encode({ width, height, rgba }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; y++) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

function enlarge(pic, k) {
  const width = pic.width * k, height = pic.height * k, rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++)
      pic.rgba.copy(rgba, (y * width + x) * 4, (((y / k) | 0) * pic.width + ((x / k) | 0)) * 4,
                    (((y / k) | 0) * pic.width + ((x / k) | 0)) * 4 + 4);
  return { width, height, rgba };
}

// `pic` over a square of `side` pixels of the colour rgb, in its middle
// (its own transparency shows the colour through).
function onSquare(pic, side, rgb) {
  if (pic.width > side || pic.height > side) fail(`a picture of ${pic.width} x ${pic.height} does not fit in ${side}`);
  const rgba = Buffer.alloc(side * side * 4);
  const bg = [rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255];
  const x0 = (side - pic.width) >> 1, y0 = (side - pic.height) >> 1;
  for (let y = 0; y < side; y++)
    for (let x = 0; x < side; x++) {
      const at = (y * side + x) * 4, px = x - x0, py = y - y0;
      const inside = px >= 0 && py >= 0 && px < pic.width && py < pic.height;
      const from = inside ? (py * pic.width + px) * 4 : -1;
      const a = inside ? pic.rgba[from + 3] / 255 : 0;
      for (let c = 0; c < 3; c++) rgba[at + c] = Math.round(inside ? pic.rgba[from + c] * a + bg[c] * (1 - a) : bg[c]);
      rgba[at + 3] = 255;
    }
  return { width: side, height: side, rgba };
}

const [input, factor, output, sideArg, colourArg] = process.argv.slice(2);
const k = Number(factor);
const side = sideArg === undefined ? 0 : Number(sideArg);
if (!input || !output || !Number.isInteger(k) || k < 1 || k > 64 || (sideArg !== undefined &&
    (!Number.isInteger(side) || side < 1 || side > 4096 || !/^[0-9a-fA-F]{6}$/.test(colourArg || '')))) {
  console.error('usage: node enlarge-png.mjs IN.png FACTOR OUT.png [SIDE RRGGBB]   (FACTOR 1..64, SIDE 1..4096)');
  process.exit(2);
}
const big = enlarge(decode(fs.readFileSync(input)), k);
fs.writeFileSync(output, encode(side ? onSquare(big, side, parseInt(colourArg, 16)) : big));
