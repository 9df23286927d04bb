// harness.mjs - what the web tests and the page benchmarks share: the web
// build's site (or the tests' own pages) served locally, Debian's Chromium started headless through
// playwright-core, the program's client area read back from the canvas in
// its own pixels, the game's pictures from the resource files, and waiting
// for a state of the screen.
//
// The browser is the one installed (CHROMIUM names another; playwright's own
// downloads are never used). Every page keeps a list of the console's errors
// and the page's uncaught exceptions, each with its kind ("page:
// SyntaxError: ..."), as the page's own words about a failure name one.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../tools/web/serve.mjs';
import { readBmp } from '../../tools/web/pictures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const webDir = process.env.BRIXELFALL_WEB_DIR || path.join(sourceDir, 'build/web');
export const testsDir = process.env.BRIXELFALL_WEB_TESTS_DIR || path.join(sourceDir, 'build/web-tests');
export const bitmaps = path.join(sourceDir, 'resources/bitmaps');

// The game's client area and its well (columns 1..10 at device x 218..417,
// rows 20..1 at device y 1..400).
export const Client = { width: 634, height: 448 };
export const Well = { x: 218, y: 1, width: 200, height: 400 };
// The parts of the backdrop that play draws over: the well, the next
// piece's box and the counters' boxes.
export const PlayHoles = [
  { x: 218, y: 0, width: 200, height: 402 },
  { x: 55, y: 20, width: 100, height: 100 },
  { x: 527, y: 20, width: 80, height: 88 },
];

function browserPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium found (install the package chromium or set CHROMIUM)');
}

// The folder served (the site unless told), the browser started. close()
// ends both.
export async function start(folder = webDir) {
  if (!fs.existsSync(folder) || fs.readdirSync(folder).length === 0)
    throw new Error(`${folder} is missing or empty: build the web version first (tools/web/build)`);
  const server = await serve(folder, 0);
  // What the server was asked and how much it sent: the requests answered
  // ({ url, status, bytes: those of the answer, headers and body }) and the
  // bytes written to every connection. The browser asks one thing at a time
  // on a connection, so what the connection sent between a request and its
  // answer's end is the answer.
  const requests = [], sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => { closedBytes += socket.bytesWritten; sockets.delete(socket); });
  });
  server.on('request', (req, res) => {
    const from = req.socket.bytesWritten;
    res.on('finish', () => requests.push({
      url: req.url, status: res.statusCode,
      bytes: req.socket.bytesWritten - from,
    }));
  });
  const browser = await chromium.launch({
    executablePath: browserPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    folder,
    browser,
    requests,
    sent() {
      let n = closedBytes;
      for (const s of sockets) n += s.bytesWritten;
      return n;
    },
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// A page of its own storage (a fresh browser context), with the list of its
// errors. `ratio`: device pixels to the CSS pixel; `touch`: a phone's touch
// screen (and no mouse). `before`: a function run in the page before its own
// scripts. `workers`: false when the page may register no service worker.
// `prepare`: an async function given the context before the page opens (to
// route its requests).
export async function openPage(env, { width = 1300, height = 1000, page = '', ratio = 1, touch = false,
                                      before = null, workers = true, prepare = null } = {}) {
  const context = await env.browser.newContext({
    viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
    serviceWorkers: workers ? 'allow' : 'block',
  });
  if (prepare) await prepare(context);
  const tab = await context.newPage();
  if (before) await tab.addInitScript(before);
  tab.errors = [];
  tab.on('console', (m) => { if (m.type() === 'error') tab.errors.push(`console: ${m.text()}`); });
  tab.on('pageerror', (e) => tab.errors.push(`page: ${e.name}: ${e.message}`));
  await tab.goto(env.url + page);
  return tab;
}

// The client area as shown: pixels 0xRRGGBB in the program's own pixels,
// with the canvas's factor and the menu bar's height. `crisp` is false when
// some program pixel is not one solid square on the canvas. With `part` (a
// rectangle of the client area) only that part is read, which costs the
// page and the test a fraction of the whole on a large canvas; `at` gives
// the pixels outside it as undefined.
export async function grab(tab, client = Client, part = null) {
  const p = part || { x: 0, y: 0, width: client.width, height: client.height };
  const r = await tab.evaluate(({ cw, ch, p }) => {
    // The time the page spends here is the test's own (see harnessTime).
    const t0 = performance.now();
    const done = (v) => { (window.harnessTime ||= []).push([t0, performance.now()]); return v; };
    const c = document.getElementById('screen');
    const k = Math.round(c.width / cw);
    if (!k || c.width !== cw * k) return done(null);
    const bar = c.height / k - ch;
    if (bar < 0 || !Number.isInteger(bar)) return done(null);
    const pw = p.width, ph = p.height;
    const d = c.getContext('2d').getImageData(p.x * k, (bar + p.y) * k, pw * k, ph * k).data;
    const out = new Uint8Array(pw * ph * 3);
    let crisp = true;
    for (let y = 0; y < ph; y++) {
      for (let x = 0; x < pw; x++) {
        const at = ((y * k) * pw * k + x * k) * 4;
        out[(y * pw + x) * 3] = d[at];
        out[(y * pw + x) * 3 + 1] = d[at + 1];
        out[(y * pw + x) * 3 + 2] = d[at + 2];
        if (k > 1 && (x + y) % 7 === 0) {
          const end = ((y * k + k - 1) * pw * k + x * k + k - 1) * 4;
          if (d[end] !== d[at] || d[end + 1] !== d[at + 1] || d[end + 2] !== d[at + 2]) crisp = false;
        }
      }
    }
    let s = '';
    for (let i = 0; i < out.length; i += 0x8000) s += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return done({ k, bar, crisp, rgb: btoa(s) });
  }, { cw: client.width, ch: client.height, p });
  if (!r) return null;
  const bytes = Buffer.from(r.rgb, 'base64');
  const px = new Uint32Array(p.width * p.height);
  for (let i = 0; i < px.length; i++) px[i] = bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  return { width: client.width, height: client.height, px, scale: r.k, bar: r.bar, crisp: r.crisp,
           at(x, y) {
             const i = x - p.x, j = y - p.y;
             return i >= 0 && i < p.width && j >= 0 && j < p.height ? px[j * p.width + i] : undefined;
           } };
}

export { readBmp };
export const picture = (name) => readBmp(path.join(bitmaps, `${name}.bmp`));

// The game's working folder in the page, which holds its high-score file.
export const GameHome = '/home/web_user/brixelfall';

// A file of the page's file system as text ('' when there is none).
export const readPageFile = (tab, file) => tab.evaluate((f) => {
  try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return ''; }
}, file);

// A high-score table every score beats, in the page's storage, and the page
// loaded again to read it.
export async function lowTable(tab) {
  await until(tab, 'the title', (s) => differences(s, picture('title')) === 0);
  const low = Array.from({ length: 10 }, (_, i) => `?+Low${i}+0+`).join('') + ' '.repeat(64);
  await tab.evaluate(([file, text]) => new Promise((resolve, reject) => {
    FS.writeFile(file, text);
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }), [`${GameHome}/vorpel.dat`, low]);
  await tab.reload();
}

// The middle of the page's on-screen button named `name` (a phone's page
// with touch), in CSS pixels, with its size.
export async function buttonAt(tab, name) {
  const r = await tab.evaluate((n) => {
    const el = document.querySelector(`.plat-touch[data-key="${n}"]`);
    if (!el || getComputedStyle(el).display === 'none') return null;
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, width: b.width, height: b.height };
  }, name);
  if (!r) throw new Error(`no ${name} button shows`);
  return r;
}

// Waits until the high-score file of the page's storage holds `text`.
export async function untilStored(tab, text) {
  const stored = () => readPageFile(tab, `${GameHome}/vorpel.dat`);
  const deadline = Date.now() + 120000;
  while (!(await stored()).includes(text)) {
    if (Date.now() >= deadline) throw new Error(`${text} never reached the high-score file: ${await stored()}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Pixels of `shot` at (x, y) and on that differ from `pic` (or from its
// rectangle `from`), skipping the rectangles `holes` ({x, y, width, height},
// in shot coordinates).
export function differences(shot, pic, x = 0, y = 0, holes = []) {
  let n = 0;
  for (let j = 0; j < pic.height; j++) {
    for (let i = 0; i < pic.width; i++) {
      const sx = x + i, sy = y + j;
      if (holes.some((h) => sx >= h.x && sx < h.x + h.width && sy >= h.y && sy < h.y + h.height)) continue;
      if (shot.at(sx, sy) !== pic.at(i, j)) n++;
    }
  }
  return n;
}

// The bounding box of what is not white inside `r` of the shot, or null.
export function inkBox(shot, r) {
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = r.y; y < r.y + r.height; y++) {
    for (let x = r.x; x < r.x + r.width; x++) {
      if (shot.at(x, y) === 0xFFFFFF) continue;
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  return x1 < 0 ? null : { x: x0 - r.x, y: y0 - r.y, width: x1 - x0 + 1, height: y1 - y0 + 1 };
}

// The O alone in the well (40 px wide, 40 or 41 high: a block is drawn one
// pixel below its cell), or null.
export function oInWell(shot) {
  const b = inkBox(shot, Well);
  return b && b.width === 40 && b.height >= 40 && b.height <= 41 ? b : null;
}

// Stops or restarts the game's clock by telling the page it is hidden or
// shown (the page's clock stands still while it is hidden; keys, taps and
// drawing go on). A check that must see a piece near the top after a key
// holds the clock, so that gravity cannot take the piece away first on a
// slow machine. Resolves once two frames have been drawn since.
export async function holdGameClock(tab, held) {
  await tab.evaluate((held) => new Promise((resolve) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => held });
    document.dispatchEvent(new Event('visibilitychange'));
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }), held);
}

// Takes pictures of the client area until check(shot) gives something
// other than null or false, and returns that; fails after `limitMs` (a
// bound for a stuck page, never a measure of speed: checks wait for states).
export async function until(tab, what, check, limitMs = 120000, client = Client) {
  const end = Date.now() + limitMs;
  let last = 'no picture';
  for (;;) {
    const shot = await grab(tab, client);
    if (shot) {
      const v = check(shot);
      if (v !== null && v !== false && v !== undefined) return v;
      last = 'not yet';
    }
    if (Date.now() > end) throw new Error(`${what}: ${last} after ${limitMs / 1000} s`);
    await tab.waitForTimeout(50);
  }
}

// Canvas pixels of a client point (the middle of its square), for clicks.
export async function canvasPoint(tab, x, y, fromBar = false, client = Client) {
  return tab.evaluate(({ x, y, fromBar, cw, ch }) => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const k = c.width / cw, bar = c.height / k - ch;
    const px = (x + 0.5) * k, py = ((fromBar ? 0 : bar) + y + 0.5) * k;
    return { x: r.left + px * r.width / c.width, y: r.top + py * r.height / c.height };
  }, { x, y, fromBar, cw: client.width, ch: client.height });
}

// Waits until the frame's pixel (x, y) in the layer's pixels, counted from
// the top of the menu bar, is `rgb`.
export async function untilFrame(tab, what, x, y, rgb, limitMs = 120000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const got = await tab.evaluate(({ x, y, cw }) => {
      const c = document.getElementById('screen');
      const k = c.width / cw;
      const d = c.getContext('2d').getImageData(x * k, y * k, 1, 1).data;
      return d[0] << 16 | d[1] << 8 | d[2];
    }, { x, y, cw: Client.width });
    if (got === rgb) return;
    if (Date.now() > end) throw new Error(`${what}: the pixel (${x}, ${y}) stays ${got.toString(16)}`);
    await tab.waitForTimeout(50);
  }
}

// Runs the case of `cases` that the command line names (`script` is its
// file's name for the usage line) on the folder `folder(name)` gives (the
// site when it gives nothing), and ends the process: status 0 when the case
// holds and no page it used (`tabsOf` of what the case returns) reported an
// error, 1 otherwise, 2 for an unknown case.
export async function runCase(script, cases, tabsOf, folder = () => undefined) {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`usage: node ${script} ${Object.keys(cases).join('|')}`);
    process.exit(2);
  }
  const env = await start(folder(name));
  let status = 0;
  try {
    const errors = tabsOf(await cases[name](env)).flatMap((t) => t.errors);
    if (errors.length) throw new Error(`the page reported errors:\n${errors.join('\n')}`);
    console.log(`${name}: ok`);
  } catch (err) {
    console.error(`${name}: ${err.message}`);
    status = 1;
  } finally {
    await env.close();
  }
  process.exit(status);
}

// True when the name field of a new high score shows.
export function nameAsked(shot) {
  const field = picture('namefield');
  return differences(shot, field, 222, 133) < field.width * field.height / 10;
}

// Drops pieces with `drop` (Space unless told), a pause of `pauseMs` after
// each so that the page can draw, until the name is asked for.
export async function playToTheName(tab, drop = () => tab.keyboard.press('Space'), pauseMs = 100) {
  for (;;) {
    const s = await grab(tab);
    if (s && nameAsked(s)) return;
    await drop();
    await tab.waitForTimeout(pauseMs);
  }
}

// Chooses row `row` (0: the first) of the Game menu with two real clicks:
// the Game title, then, once its popup is open (the title lit), the item
// (the popup's rows are 18 px below its 3 px edge, under the 20 px bar).
export async function chooseGameItem(tab, row) {
  const title = await canvasPoint(tab, 12, 10, true);
  await tab.mouse.click(title.x, title.y);
  await untilFrame(tab, 'the Game menu open', 3, 10, 0x000080);
  const item = await canvasPoint(tab, 30, 20 + 3 + row * 18 + 9, true);
  await tab.mouse.click(item.x, item.y);
  await untilFrame(tab, 'the Game menu closed', 3, 10, 0xC0C0C0);
}

// On a touch screen, chooses the item `text` of the page's menu with taps:
// the menu's button, then, once the sheet shows, the item (at least 44 CSS
// pixels high); waits until the sheet is gone.
export async function chooseTouchMenuItem(tab, text) {
  const button = await tab.waitForFunction(() => {
    const b = document.querySelector('.plat-touch[data-key="menu"]');
    if (!b || getComputedStyle(b).display === 'none') return null;
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, null, { polling: 50, timeout: 120000 });
  const at = await button.jsonValue();
  await tab.touchscreen.tap(at.x, at.y);
  const item = await tab.waitForFunction((t) => {
    const el = [...document.querySelectorAll('#plat-sheet button')].find((b) => b.textContent === t);
    if (!el) return null;
    el.scrollIntoView({ block: 'nearest' });
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, height: r.height };
  }, text, { polling: 50, timeout: 120000 });
  const r = await item.jsonValue();
  if (r.height < 44) throw new Error(`the menu's ${text} is ${r.height} CSS pixels high`);
  await tab.touchscreen.tap(r.x, r.y);
  await tab.waitForFunction(() => !document.getElementById('plat-sheet'), null, { polling: 50, timeout: 120000 });
}
