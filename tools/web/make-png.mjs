// make-png.mjs - a PNG picture of the site from a picture of the game: the
// first picture the game's page shows while its program loads (its title,
// from the BMP resource, as it is), and the site's icons from the game's own
// icon, made larger by a whole factor, each pixel becoming a square of
// pixels (nearest neighbour, so the pixel art stays sharp).
//
// Usage: node make-png.mjs IN.png|IN.bmp FACTOR OUT.png [SIDE RRGGBB]
// With SIDE and a colour, the enlarged picture sits in the middle of a
// square of SIDE pixels of that colour (a maskable icon). Reads what
// pictures.mjs reads; anything else is refused with a message.
import fs from 'node:fs';
import { readBmp, fromPixels, decodePng, encodePng } from './pictures.mjs';

function fail(why) {
  console.error(`make-png.mjs: ${why}`);
  process.exit(1);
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
  console.error('usage: node make-png.mjs IN.png|IN.bmp FACTOR OUT.png [SIDE RRGGBB]   (FACTOR 1..64, SIDE 1..4096)');
  process.exit(2);
}
let pic;
try {
  pic = /\.bmp$/i.test(input) ? fromPixels(readBmp(input)) : decodePng(fs.readFileSync(input));
} catch (err) {
  fail(`${input}: ${err.message}`);
}
if (pic.width * k * pic.height * k > 1 << 26) fail(`${input} made ${k} times larger is too large`);
const big = k === 1 ? pic : enlarge(pic, k);
fs.writeFileSync(output, encodePng(side ? onSquare(big, side, parseInt(colourArg, 16)) : big));
