// layout.mjs - what the web tests read of the page's layout and hold it
// to: where the picture (or, on a phone, the regions of the client area)
// and the on-screen controls are, in CSS pixels, and whether the page has
// zoomed or grown wider than the browser window.
//
// A phone's layout shows the canvas clipped to its main region (the well)
// and a view of each other region (the next piece, the counters); the rule
// it keeps is region_fit.h's.
import { Client } from './harness.mjs';

// The game's key legend, in client pixels: a phone's page leaves it out.
export const KeyLegend = { x: 432, y: 130, width: 192, height: 190 };
// The well's rows, in client pixels.
const WellRows = 400;

// Everything the page shows, in CSS pixels: the canvas's box, the part of it
// shown (`shown`, in CSS pixels, and `clip`, in canvas pixels; null when
// all of it shows), the views of the other regions with their canvas
// rectangles, the controls, the room, and the page's zoom and size.
export async function layoutOf(tab) {
  return tab.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const box = (q) => ({ x: q.left, y: q.top, width: q.width, height: q.height });
    let clip = null, shown = box(r);
    const m = /^inset\(([-\d.]+)px ([-\d.]+)px ([-\d.]+)px ([-\d.]+)px\)$/.exec(c.style.clipPath || '');
    if (m) {
      const [top, right, bottom, left] = m.slice(1).map(Number);
      const k = c.width / r.width;
      shown = { x: r.left + left, y: r.top + top, width: r.width - left - right, height: r.height - top - bottom };
      clip = { x: left * k, y: top * k, width: shown.width * k, height: shown.height * k };
    }
    const views = [...document.querySelectorAll('.plat-view')].filter((v) => !v.hidden && getComputedStyle(v).display !== 'none')
      .map((v) => ({ ...box(v.getBoundingClientRect()), pixels: v.width, source: v.source ? [...v.source] : null,
                     smooth: getComputedStyle(v).imageRendering === 'auto' }));
    const buttons = [...document.querySelectorAll('.plat-touch')].filter((b) => getComputedStyle(b).display !== 'none')
      .map((b) => ({ name: b.dataset.key, ...box(b.getBoundingClientRect()) }));
    return { canvas: { ...box(r), pixels: c.width, rows: c.height, shown, clip },
             smooth: getComputedStyle(c).imageRendering === 'auto', ratio: devicePixelRatio,
             room: { width: innerWidth, height: innerHeight }, buttons, views,
             zoom: visualViewport ? visualViewport.scale : 1,
             page: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight } };
  });
}

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

const inside = (r, room, e = 0.51) => r.x >= -e && r.y >= -e && r.x + r.width <= room.width + e && r.y + r.height <= room.height + e;
const meet = (a, b, e = 0.51) => a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
const meetsRect = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The page neither zoomed nor grew past the browser window.
export function expectNoZoom(l, what) {
  expect(Math.abs(l.zoom - 1) < 1e-6, `${what}: the page is zoomed to ${l.zoom}`);
  expect(l.page.width <= l.room.width + 1 && l.page.height <= l.room.height + 1,
         `${what}: the page is ${l.page.width} x ${l.page.height} in a window of ${l.room.width} x ${l.room.height}`);
}

// A phone's layout as region_fit.h has it: the main region sharp (whole
// device pixels a pixel, or at least 2 canvas pixels a pixel shown by
// nearest neighbour), each view at a whole factor no larger than the
// canvas's, all inside the room and clear of each other and of the
// controls, every control at least 44 CSS pixels each way, the key legend
// nowhere. Returns the figures: a cell's side and the well's share of the
// height, the factors shown.
export function expectRegions(l, what) {
  const c = l.canvas, k = c.pixels / Client.width;
  expect(c.clip, `${what}: the canvas shows all of the client area, not its regions`);
  expect(Number.isInteger(k) && c.rows === Client.height * k, `${what}: a canvas of ${c.pixels} x ${c.rows}`);
  expect(!l.smooth, `${what}: the well is smoothed`);
  const shown = c.width * l.ratio / Client.width;  // device pixels a client pixel
  const sharp = Math.abs(shown - Math.round(shown)) < 0.01 ? Math.round(shown) >= 1 : shown >= 1 && k >= 2 && shown <= k + 0.01;
  expect(sharp, `${what}: the well shown at ${shown} device pixels a pixel from a canvas at ${k}`);
  expect(inside(c.shown, l.room), `${what}: the well ${JSON.stringify(c.shown)} is not whole in ${JSON.stringify(l.room)}`);
  const parts = [{ name: 'well', ...c.shown }];
  for (const v of l.views) {
    expect(v.source, `${what}: a view without its region`);
    const a = v.pixels / (v.source[2] / k);
    expect(Math.abs(a - Math.round(a)) < 1e-6 && a >= 1 && a <= k, `${what}: a view at ${a} device pixels a pixel`);
    expect(Math.abs(v.width * l.ratio - v.pixels) < 0.51, `${what}: a view of ${v.pixels} pixels shown ${v.width} CSS pixels wide`);
    expect(!v.smooth, `${what}: a view is smoothed`);
    expect(inside(v, l.room), `${what}: a view ${JSON.stringify(v)} is not whole in the room`);
    const src = { x: v.source[0] / k, y: v.source[1] / k, width: v.source[2] / k, height: v.source[3] / k };
    expect(!meetsRect(src, KeyLegend), `${what}: a view shows the key legend`);
    parts.push({ name: 'view', ...v });
  }
  const clipped = { x: c.clip.x / k, y: c.clip.y / k, width: c.clip.width / k, height: c.clip.height / k };
  expect(!meetsRect(clipped, KeyLegend), `${what}: the well's part of the canvas shows the key legend`);
  expect(l.buttons.length === 6, `${what}: ${l.buttons.length} on-screen buttons`);
  for (const b of l.buttons) {
    expect(b.width >= 44 && b.height >= 44, `${what}: the ${b.name} button is ${b.width} x ${b.height}`);
    expect(inside(b, l.room), `${what}: the ${b.name} button ${JSON.stringify(b)} is not whole in the room`);
    parts.push(b);
  }
  for (let i = 0; i < parts.length; i++)
    for (let j = i + 1; j < parts.length; j++)
      expect(!meet(parts[i], parts[j]), `${what}: ${parts[i].name} ${JSON.stringify(parts[i])} meets ${parts[j].name} ${JSON.stringify(parts[j])}`);
  expectNoZoom(l, what);
  return { cell: 20 * shown / l.ratio, well: WellRows * shown / l.ratio / l.room.height, shown, k,
           asides: l.views.map((v) => v.pixels / (v.source[2] / k)) };
}
