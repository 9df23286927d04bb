// run.mjs - the web tests: the game's page in headless Chromium, driven by
// real key presses and mouse clicks, checked through the canvas.
//
// Usage: node run.mjs NAME   (ctest runs each NAME as a test labelled web)
// Exit status 0 when the case holds, 1 with the reason otherwise. Every case
// also fails when the page logged an error or threw.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  runCase, openPage, until, untilFrame, grab, picture, readBmp, differences, oInWell, inkBox, canvasPoint, bitmaps, Well, Client,
  holdGameClock, playToTheName, chooseGameItem, chooseTouchMenuItem,
  testsDir, webDir, sourceDir, PlayHoles, GameHome, lowTable, untilStored, buttonAt,
} from './harness.mjs';
import { layoutOf, expectRegions } from './layout.mjs';
import { decodePng } from '../../tools/web/pictures.mjs';

const Home = GameHome;

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

// Waits for the first piece, an O, and moves it towards the side with room,
// so that one key press must move it by exactly one column.
async function firstO(tab) {
  return until(tab, 'the first O in the well', (s) => oInWell(s));
}

// Waits until the page's service worker serves it, its cache filled.
async function keptOffline(tab) {
  await tab.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
    if (navigator.serviceWorker.controller) resolve();
    else navigator.serviceWorker.addEventListener('controllerchange', resolve);
  })));
}

// The Game menu's row of Pause Game.
const PauseGame = 2;

const Title = picture('title');
const titleShown = (s) => differences(s, Title) === 0;

// The browser's own reports of requests that fail while it is offline: the
// page goes on without them.
const offlineNoise = /Failed to load resource|ERR_INTERNET_DISCONNECTED/;

// A copy of the site in a scratch folder, which a case may change.
function siteCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brixelfall-site-'));
  fs.cpSync(webDir, dir, { recursive: true });
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// The site in `folder` finished again (tools/web/site.mjs) with the same
// files kept offline, as the build finishes it: its site.js and sw.js made
// for what the folder now holds.
function finishSite(folder) {
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const keep = Object.keys(JSON.parse(/^self\.Site = (.*);$/m.exec(worker)[1]).keep).filter((n) => n !== 'site.js');
  execFileSync(process.execPath, [path.join(sourceDir, 'tools/web/site.mjs'), folder,
                                  '--worker', path.join(sourceDir, 'platform/web/site/sw.js'), '--keep', ...keep]);
}

// What the page's status says, and whether it has its Reload button.
const statusOf = (tab) => tab.evaluate(() => {
  const s = document.getElementById('status');
  return { text: s.textContent, reload: !!s.querySelector('button') };
});

// The reason the page gives for a program's code that could not be started
// ("... could not be started (SyntaxError: ...)."), in its status or its
// warning, or null.
const startFailure = (text) => (/could not be started \((.*)\)\./.exec(text) || [])[1] || null;

// Code cut short is a syntax error, which the browser reports as the page's
// uncaught exception; what the error says depends on where the cut falls (so
// on the build). Waits until the report of each error the page named as the
// reason its code could not start (`reasons`) has come, and takes those
// reports, and only those, off the page's list of errors.
async function takeReportedCut(tab, reasons) {
  for (const why of reasons.filter((r) => /^\w*Error: /.test(r))) {
    const report = `page: ${why}`;
    const end = Date.now() + 120000;
    while (!tab.errors.includes(report)) {
      expect(Date.now() < end, `the page said "${why}", which the browser never reported; it reported: ${tab.errors.join('; ')}`);
      await tab.waitForTimeout(50);
    }
    tab.errors.splice(tab.errors.indexOf(report), 1);
  }
}

// A route's answer: the first half of the site's file `name`, whole as far
// as the browser can tell.
function halfOf(env, name) {
  const whole = fs.readFileSync(path.join(env.folder, name));
  const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.ttf': 'font/ttf' };
  return (route) => route.fulfill({ status: 200, contentType: types[path.extname(name)] || 'application/octet-stream',
                                   body: whole.subarray(0, whole.length >> 1) });
}

// Waits until the page's status says that `name` `failed` (could not be
// loaded, or started), with the Reload button.
async function untilFailureSaid(tab, name, failed, how = 'cut in half') {
  const said = await tab.waitForFunction(([name, failed]) => {
    const s = document.getElementById('status');
    return s.textContent.startsWith(`${name} ${failed}`) && s.querySelector('button') && s.textContent;
  }, [name, failed], { polling: 100, timeout: 120000 }).catch(async () => {
    throw new Error(`${name} ${how}: the page says "${(await statusOf(tab)).text}"`);
  });
  const text = await said.jsonValue();
  console.log(`${name} ${how}: the page says "${text}"`);
  return text;
}

// Waits for the title; fails at once when the page says that a part failed
// (its status with the Reload button). The page may load itself again
// meanwhile.
async function titleOrFailure(tab, what, limitMs = 120000) {
  const end = Date.now() + limitMs;
  let said = { text: '' };
  for (;;) {
    try {
      said = await statusOf(tab);
      if (said.reload) throw new Error(`${what}: the page says "${said.text}"`);
      const shot = await grab(tab);
      if (shot && titleShown(shot)) return;
    } catch (err) {
      if (!/context was destroyed|navigation/i.test(err.message)) throw err;
    }
    if (Date.now() > end) throw new Error(`${what}: not after ${limitMs / 1000} s (the page says "${said.text}")`);
    await tab.waitForTimeout(50);
  }
}

// A new version's page colour, for page.css.
const NewColourValue = 'rgb(32, 74, 135)';
const NewColour = `html, body { background: ${NewColourValue}; }\n`;

// The upper half of the well, where a new piece comes in.
const TopOfWell = { x: Well.x, y: Well.y, width: Well.width, height: 200 };

// The piece alone at the top of the well (a box of ink in the well's upper
// rows), or null.
function topPiece(s) {
  return inkBox(s, TopOfWell);
}

// The game's time let through between two pictures of untilStepped.
const Slice = 200;

// Like until, for a check of the top of the well (only that is read), with
// the game's clock held and moved on by a fixed Slice between two pictures:
// however slowly pictures come on a loaded machine, the game's time moves
// on no faster than that, so that a state the game passes through in
// seconds (a piece near the top, a row a second at the start) cannot be
// missed, and no slower, so that it comes soon enough. The bound is
// `limitMs` of the game's time, not of the test's: a machine slowed down by
// load takes longer over the same steps, and a game that stands still fails
// all the same. Returns with the clock held.
async function untilStepped(tab, what, check, limitMs = 60000) {
  await holdGameClock(tab, true);
  for (let played = 0; ; played += Slice) {
    const shot = await grab(tab, Client, TopOfWell);
    const v = shot && check(shot);
    if (v) return v;
    if (played >= limitMs) {
      throw new Error(`${what}: not yet after ${limitMs / 1000} s of the game's time ` +
                      `(ink at the top of the well: ${JSON.stringify(shot && topPiece(shot))})`);
    }
    // Shown for the slice of the page's clock, in one task: the program
    // cannot run in between, so its time moves on by exactly that.
    await tab.evaluate((ms) => new Promise((resolve) => {
      const seen = (hidden) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      seen(false);
      const from = performance.now();
      while (performance.now() - from < ms) { /* the slice of time let through */ }
      seen(true);
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }), Slice);
  }
}

// The next piece that can show a turn where it stands, with the game's
// clock held (it stays held): an O, whose turn shows nothing (it is 40 x 40
// or 41 high), is dropped by drop() and the next piece taken; a piece near
// a wall, which may not be allowed to turn there, is moved by move(dx)
// (dx: -20 or 20, a column to the left or right) until it stands two
// columns or more from either wall. Dropping only the Os keeps the well
// low: pieces dropped where they come in, half of them at a wall, would
// pile up there to the top of the well, and the game would end.
async function turnablePiece(tab, drop, move) {
  const entered = (s) => { const p = topPiece(s); return p && p.y >= 41 && p.y < 100 && p; };
  let piece = await untilStepped(tab, 'a new piece whole at the top', entered);
  while (Math.abs(piece.width - piece.height) <= 1) {
    const o = piece;
    await drop();
    await until(tab, 'the O dropped', (s) => { const p = topPiece(s); return !p || p.y < o.y; });
    piece = await untilStepped(tab, 'a new piece whole at the top', entered);
  }
  while (piece.x < 40 || piece.x + piece.width > Well.width - 40) {
    const was = piece, dx = was.x < 40 ? 20 : -20;
    await move(dx);
    piece = await until(tab, `the piece moved from x=${was.x} to x=${was.x + dx}`, (s) => {
      const p = topPiece(s);
      return p && p.x === was.x + dx && p.width === was.width && p;
    });
  }
  return piece;
}

// The width a piece seen as `p` shows once turned: as many columns as it
// has rows (its box may be a pixel higher, a block being drawn one pixel
// below its cell).
const turnedWidth = (p) => Math.floor(p.height / 20) * 20;

// The game's clock held with the piece seen near the top (`seen`): the
// piece where it stands then.
async function atTopHeld(tab, seen) {
  await holdGameClock(tab, true);
  return until(tab, 'the piece still near the top', (s) => { const p = topPiece(s); return p && p.width === seen.width && p.y < 120 && p; });
}

// Fingers on the touch screen, through the browser's own touch emulation:
// touches(points) puts these fingers ({x, y, id}) down beside those already
// down; touches([]) lifts them all (the emulation lifts no single finger).
async function touchScreen(tab) {
  const cdp = await tab.context().newCDPSession(tab);
  return async (points) => {
    await cdp.send('Input.dispatchTouchEvent', { type: points.length ? 'touchStart' : 'touchEnd', touchPoints: points });
  };
}

// Played by touch alone, on a phone upright or on its side: each tapped
// button acts as its key does, pixel for pixel (left and right move the O by
// one column, drop puts it on the floor, pause shows the banner, turn turns
// the next piece that can turn), a held button repeats, a second finger
// acts while the first holds its button, and a game over takes a name typed
// on the phone's keyboard.
async function touchPlay(env, width, height) {
  const tab = await openPage(env, { width, height, ratio: 2.625, touch: true });
  await lowTable(tab);
  const o = await firstO(tab);
  const step = o.x >= 80 ? -20 : 20;
  const [toward, back] = step < 0 ? ['left', 'right'] : ['right', 'left'];
  for (const [name, x] of [[toward, o.x + step], [back, o.x]]) {
    const b = await buttonAt(tab, name);
    expect(b.width >= 48 && b.height >= 48, `the ${name} button is ${b.width} x ${b.height} CSS pixels`);
    await tab.touchscreen.tap(b.x, b.y);
    await until(tab, `the O at x=${x} after a tap on ${name}`, (s) => { const q = oInWell(s); return q && q.x === x; });
  }
  const pause = await buttonAt(tab, 'pause');
  const paused = picture('paused');
  await tab.touchscreen.tap(pause.x, pause.y);
  await until(tab, 'the PAUSED banner', (s) => differences(s, paused, 229, 162) === 0);
  await tab.touchscreen.tap(pause.x, pause.y);
  await until(tab, 'the O again without the banner', (s) => differences(s, paused, 229, 162) > 0 && oInWell(s));
  const drop = await buttonAt(tab, 'drop');
  await tab.touchscreen.tap(drop.x, drop.y);
  await until(tab, 'the O on the floor', (s) => {
    const q = inkBox(s, { x: Well.x, y: 300, width: Well.width, height: Well.height - 299 });
    return q && q.width === 40 && q.y + q.height >= Well.height - 300 - 1;
  });
  // The next piece that can turn where it is, by taps.
  const [left, right] = [await buttonAt(tab, 'left'), await buttonAt(tab, 'right')];
  let piece = await turnablePiece(tab, () => tab.touchscreen.tap(drop.x, drop.y), (dx) => {
    const b = dx < 0 ? left : right;
    return tab.touchscreen.tap(b.x, b.y);
  });
  // Turn, tapped while the piece is at the top, where it can turn, with the
  // clock held until the turn shows (a held button's repeats run on it).
  piece = await atTopHeld(tab, piece);
  const turn = await buttonAt(tab, 'turn');
  await tab.touchscreen.tap(turn.x, turn.y);
  const turned = await until(tab, 'the piece turned', (s) => {
    const p = topPiece(s);
    return p && p.width === turnedWidth(piece) && p;
  });
  await holdGameClock(tab, false);
  // A held button repeats (towards the side with room); a second finger on
  // the other way's button, the first still down, takes the piece back.
  const sideways = turned.x >= 80 ? -1 : 1;
  const [hold, other] = [await buttonAt(tab, sideways < 0 ? 'left' : 'right'),
                         await buttonAt(tab, sideways < 0 ? 'right' : 'left')];
  const touches = await touchScreen(tab);
  await touches([{ x: hold.x, y: hold.y, id: 1 }]);
  await until(tab, 'the piece two columns or more aside by one held press', (s) => {
    const p = topPiece(s);
    return p && (p.x - turned.x) * sideways >= 40;
  });
  await touches([{ x: hold.x, y: hold.y, id: 1 }, { x: other.x, y: other.y, id: 2 }]);
  await until(tab, 'the piece back where it was, both fingers down', (s) => {
    const p = topPiece(s);
    return p && (p.x - turned.x) * sideways <= 0;
  });
  await touches([]);
  expect(await tab.evaluate(() => !document.querySelector('.plat-touch.down')), 'a button stays down after the fingers went');
  // A game over: the phone's keyboard types the name.
  await playToTheName(tab, () => tab.touchscreen.tap(drop.x, drop.y));
  await tab.waitForFunction(() => document.activeElement && document.activeElement.id === 'plat-entry');
  await tab.keyboard.insertText('Ada');
  await tab.keyboard.press('Enter');
  await untilStored(tab, 'Ada+');
  await tab.waitForFunction(() => !document.activeElement || document.activeElement.id !== 'plat-entry');
  // Taps are clicks: on the high-score table's click screen and on About's,
  // which the page's menu opens.
  const cont = picture('continue');
  const tapAt = async (x, y, fromBar = false) => {
    const p = await canvasPoint(tab, x, y, fromBar);
    await tab.touchscreen.tap(p.x, p.y);
  };
  await until(tab, 'the high-score table', (s) => differences(s, cont, 228, 347) === 0);
  await tapAt(300, 200);
  await until(tab, 'the table gone', (s) => differences(s, cont, 228, 347) > 0);
  await chooseTouchMenuItem(tab, 'About Brixelfall');
  await until(tab, 'About', (s) => differences(s, cont, 228, 347) === 0);
  await tapAt(300, 200);
  await until(tab, 'About gone', (s) => differences(s, cont, 228, 347) > 0);
  return tab;
}

// A task this long (ms) is a hold that did not yield: no frame's work of the
// page comes near it, even on a busy machine.
const SpunHold = 250;

// Long tasks of the page (PerformanceObserver 'longtask': over 50 ms) from
// the time watch() is called, as [start, duration] in ms; those of the
// test's own reading of the canvas (harnessTime) are not the page's.
const watchLongTasks = () => {
  window.longTasks = [];
  window.watchFrom = Infinity;
  window.watch = () => { window.watchFrom = performance.now(); };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries())
      if (e.startTime >= window.watchFrom) window.longTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
  }).observe({ entryTypes: ['longtask'] });
};

// The page in rooms of phones, a tablet and a desktop: the whole picture
// shows, as large as the room (less the controls) allows up to the cap,
// sharp (whole device pixels, or at least 2 canvas pixels a pixel shown by
// nearest neighbour), the buttons beside or below it and never over it;
// on a phone's touch screen, the game's regions as layout.mjs holds them;
// turned on its side, everything is laid out again. Screenshots go to the
// temporary folder.
async function layoutCase(env, { width, height, ratio, touch, turned }) {
  const tab = await openPage(env, { width, height, ratio, touch });
  const name = `${width}x${height}@${ratio}`;
  const check = async (what) => {
    const shot = await firstO(tab) && await grab(tab);
    expect(shot.crisp, `${what}: the picture's pixels are not solid squares`);
    const l = await layoutOf(tab);
    const file = path.join(os.tmpdir(), `brixelfall-layout-${what}.png`);
    if (l.canvas.clip) {
      expect(touch, `${what}: regions without a touch screen`);
      const f = expectRegions(l, what);
      await tab.screenshot({ path: file });
      console.log(`${what}: regions, cells of ${f.cell.toFixed(1)} CSS px, the well ${(100 * f.well).toFixed(0)}% of the height, ` +
                  `canvas factor ${f.k}, shown ${f.shown.toFixed(3)}: ${file}`);
      return;
    }
    const c = l.canvas, e = 0.51;
    expect(c.x >= -e && c.y >= -e && c.x + c.width <= l.room.width + e && c.y + c.height <= l.room.height + e,
           `${what}: the picture ${JSON.stringify(c)} is not whole in ${JSON.stringify(l.room)}`);
    const k = c.pixels / 634, shown = c.width * l.ratio / 634;
    if (!l.smooth) {
      expect(Math.abs(shown - k) < 0.01 || (k >= 2 && shown <= k + 0.01),
             `${what}: shown at ${shown} device pixels a pixel from a canvas at ${k}`);
    } else {
      expect(shown < 1, `${what}: smoothed at ${shown} device pixels a pixel`);
    }
    // As large as the room allows: touching the room's edges on one axis
    // (within the controls' strip), or at a whole factor whose next would
    // not fit, or at the cap.
    // Beside the picture the buttons' columns (a quarter of a button apart);
    // below it their strip.
    const side = Math.max(...l.buttons.map((b) => Math.min(b.width, b.height)), 0) * 0.3 + 1;
    const between = l.buttons.length && l.room.width > l.room.height &&
      l.buttons.some((b) => b.x + b.width <= c.x && c.x - (b.x + b.width) <= side) &&
      l.buttons.some((b) => b.x >= c.x + c.width && b.x - (c.x + c.width) <= side);
    const whole = Math.abs(shown - Math.round(shown)) < 0.01;
    const nextWontFit = whole && (c.width * (shown + 1) / shown > l.room.width + e || c.height * (shown + 1) / shown > l.room.height + e);
    const fills = c.width >= l.room.width - 1 || c.height >= l.room.height - 1 || between || nextWontFit || Math.abs(shown - 16) < 0.01;
    expect(fills, `${what}: the picture ${JSON.stringify(c)} does not fill ${JSON.stringify(l.room)}`);
    expect(l.buttons.length === (touch ? 6 : 0), `${what}: ${l.buttons.length} on-screen buttons`);
    for (const b of l.buttons) {
      expect(b.width >= (b.name === 'menu' ? 44 : 48) && b.height >= 44, `${what}: a button of ${b.width} x ${b.height}`);
      expect(b.x + b.width <= c.x + e || b.x >= c.x + c.width - e || b.y >= c.y + c.height - e,
             `${what}: a button ${JSON.stringify(b)} over the picture ${JSON.stringify(c)}`);
    }
    await tab.screenshot({ path: file });
    console.log(`${what}: ${c.width.toFixed(1)} x ${c.height.toFixed(1)} CSS px, canvas factor ${k}, shown ${shown.toFixed(3)}${l.smooth ? ' smoothed' : ''}: ${file}`);
  };
  await check(name);
  if (turned) {
    await tab.setViewportSize({ width: height, height: width });
    await tab.waitForFunction(([w]) => document.getElementById('screen').getBoundingClientRect().right <= w + 0.5 &&
      Math.abs(innerWidth - w) < 1, [height]);
    await check(`${height}x${width}@${ratio}`);
  }
  return tab;
}

const cases = {
  layoutPhone: (env) => layoutCase(env, { width: 412, height: 915, ratio: 2.625, touch: true, turned: true }),
  layoutSmallPhone: (env) => layoutCase(env, { width: 360, height: 640, ratio: 1, touch: true, turned: false }),
  layoutSideways: (env) => layoutCase(env, { width: 915, height: 412, ratio: 2.625, touch: true, turned: false }),
  layoutTablet: (env) => layoutCase(env, { width: 768, height: 1024, ratio: 2, touch: true, turned: true }),
  layoutDesktop: (env) => layoutCase(env, { width: 1920, height: 1080, ratio: 1, touch: false, turned: false }),
  layoutLarge: (env) => layoutCase(env, { width: 2560, height: 1440, ratio: 3, touch: false, turned: false }),
  // The page takes the keys the game and its menus use and leaves the
  // browser its own; the keypad's 5 that Num Lock off makes "Clear" drops
  // the piece as the keypad's 5 does.
  async keys(env) {
    const tab = await openPage(env);
    await firstO(tab);
    const taken = (keys) => tab.evaluate((keys) => keys.map(([code, key, mods]) => {
      const init = { code, key, ctrlKey: mods.includes('c'), altKey: mods.includes('a'), cancelable: true, bubbles: true };
      const down = new KeyboardEvent('keydown', init);
      document.getElementById('screen').dispatchEvent(down);
      document.getElementById('screen').dispatchEvent(new KeyboardEvent('keyup', init));
      return down.defaultPrevented;
    }), keys);
    const browser = [['KeyF', 'f', 'c'], ['KeyP', 'p', 'c'], ['KeyS', 's', 'c'], ['KeyD', 'd', 'c'], ['KeyH', 'h', 'c'],
                     ['Equal', '=', 'c'], ['Minus', '-', 'c'], ['Digit0', '0', 'c'], ['ArrowLeft', 'ArrowLeft', 'a'],
                     ['Tab', 'Tab', ''], ['F1', 'F1', ''], ['F3', 'F3', ''], ['F5', 'F5', ''], ['F6', 'F6', ''],
                     ['F11', 'F11', ''], ['F12', 'F12', '']];
    const game = [['ArrowLeft', 'ArrowLeft', ''], ['ArrowUp', 'ArrowUp', ''], ['Space', ' ', ''], ['KeyP', 'p', ''],
                  ['KeyA', 'a', ''], ['Digit4', '4', ''], ['Numpad6', '6', ''], ['Enter', 'Enter', ''],
                  ['Escape', 'Escape', ''], ['AltLeft', 'Alt', 'a']];
    const left = (await taken(browser)).map((t, i) => (t ? browser[i].join('+') : null)).filter(Boolean);
    expect(!left.length, `the page keeps from the browser: ${left.join(', ')}`);
    const missed = (await taken(game)).map((t, i) => (t ? null : game[i].join('+'))).filter(Boolean);
    expect(!missed.length, `the page leaves to the browser: ${missed.join(', ')}`);
    // A game of its own for the keypad's 5: Clear, then a move. Dropped,
    // the O lies on the floor; not dropped, the move takes the O at the top
    // aside (long before gravity would bring it down).
    await tab.reload();
    const o = await firstO(tab);
    const step = o.x >= 80 ? -20 : 20;
    await taken([['Numpad5', 'Clear', '']]);
    await tab.keyboard.press(step < 0 ? 'ArrowLeft' : 'ArrowRight');
    const what = await until(tab, 'the O dropped or moved', (s) => {
      const floor = inkBox(s, { x: Well.x, y: 300, width: Well.width, height: Well.height - 299 });
      if (floor && floor.width === 40) return 'dropped';
      const top = oInWell(s);
      return top && top.y < 100 && top.x === o.x + step && 'moved at the top';
    });
    expect(what === 'dropped', `after Clear the O was ${what}`);
    return tab;
  },

  // The page goes on running while the game holds a screen: through a game
  // over, a name entered, the high-score table and About opened by keys
  // (Alt+H, Enter), the page yields at every frame. Clicks end the click
  // screens, also after the menu chosen by keys. On an idle machine no task
  // runs over 50 ms; on a busy one a frame's work may, so the bound that
  // fails is that of a hold spun through without yielding (a hold is 2 s).
  // Long tasks are reported either way.
  async smooth(env) {
    const tab = await openPage(env, { before: watchLongTasks });
    await lowTable(tab);
    await firstO(tab);
    // The first key starts the page's sound (the browser's audio starts only
    // at a key or click, once, and takes its time): watched from the next.
    await tab.keyboard.press('ArrowDown');
    await until(tab, 'the O dropped', (s) => inkBox(s, { x: Well.x, y: 300, width: Well.width, height: 100 }));
    await tab.evaluate(() => window.watch());
    await playToTheName(tab, () => tab.keyboard.press('ArrowDown'));
    await tab.keyboard.type('ada');
    await tab.keyboard.press('Enter');
    await untilStored(tab, 'ada+');
    const cont = picture('continue');
    await until(tab, 'the high-score table', (s) => differences(s, cont, 228, 347) === 0);
    await clickClient(tab, 300, 200);
    await until(tab, 'the table gone', (s) => differences(s, cont, 228, 347) > 0);
    await tab.keyboard.down('Alt');
    await tab.keyboard.press('KeyH');
    await tab.keyboard.up('Alt');
    await untilFrame(tab, 'the Help menu open', 46, 10, 0x000080);
    await tab.keyboard.press('Enter');
    await until(tab, 'About', (s) => differences(s, cont, 228, 347) === 0);
    await clickClient(tab, 300, 200);
    await until(tab, 'About gone', (s) => differences(s, cont, 228, 347) > 0);
    const long = await tab.evaluate(() => window.longTasks.filter(([t, d]) =>
      !(window.harnessTime || []).some(([a, b]) => t < b && a < t + d)));
    if (long.length) console.log(`smooth: tasks over 50 ms (start, ms): ${JSON.stringify(long)}`);
    const frozen = long.filter(([, d]) => d >= SpunHold);
    expect(!frozen.length, `tasks of a hold spun through (start, ms): ${JSON.stringify(frozen)}`);
    return tab;
  },

  // A controller of the browser's Gamepad API (faked in the page, of the
  // standard mapping) plays through the game's controller map: the D-pad
  // and the stick move the O a column, B drops it, A turns the next piece
  // that can turn.
  async gamepad(env) {
    const tab = await openPage(env, {
      before: () => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
        const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
        // A pulse is down for one read of the pads and up from the next, so
        // that it never lasts long enough to repeat, however slow the test.
        let pulse = null, release = null;
        window.testPad = {
          press(i, down) { buttons[i] = { pressed: down, value: down ? 1 : 0 }; },
          pulse(i) {
            pulse = () => { window.testPad.press(i, true); return () => window.testPad.press(i, false); };
          },
          stickPulse(x) { pulse = () => { pad.axes[0] = x; return () => { pad.axes[0] = 0; }; }; },
        };
        navigator.getGamepads = () => {
          if (release) release();
          release = pulse && pulse();
          pulse = null;
          return [pad, null, null, null];
        };
      },
    });
    const o = await firstO(tab);
    const step = o.x >= 80 ? -20 : 20;
    // The standard mapping's D-pad left 14, right 15; A 0, B 1.
    const toward = step < 0 ? 14 : 15;
    const pad = (i, down) => tab.evaluate(([i, down]) => window.testPad.press(i, down), [i, down]);
    const pulse = (i) => tab.evaluate((i) => window.testPad.pulse(i), i);
    await pulse(toward);
    await until(tab, 'the O a column aside by the D-pad', (s) => { const q = oInWell(s); return q && q.x === o.x + step; });
    await tab.evaluate((x) => window.testPad.stickPulse(x), step < 0 ? 1 : -1);
    await until(tab, 'the O back by the stick', (s) => { const q = oInWell(s); return q && q.x === o.x; });
    await pulse(1);
    await until(tab, 'the O dropped by B', (s) => {
      const q = inkBox(s, { x: Well.x, y: 300, width: Well.width, height: Well.height - 299 });
      return q && q.width === 40;
    });
    // The next piece that can turn where it is, by the D-pad.
    let piece = await turnablePiece(tab, () => pulse(1), (dx) => pulse(dx < 0 ? 14 : 15));
    piece = await atTopHeld(tab, piece);
    await pad(0, true);
    await until(tab, 'the piece turned by A', (s) => { const p = topPiece(s); return p && p.width === turnedWidth(piece); });
    await pad(0, false);
    await holdGameClock(tab, false);
    return tab;
  },

  touchUpright: (env) => touchPlay(env, 412, 915),
  touchSideways: (env) => touchPlay(env, 915, 412),

  // A package program's file dialogs in a page: a click opens a picture
  // from the browser's file picker and draws it; the next click saves it,
  // which the page offers as a download of the same picture.
  async files(env) {
    const tab = await openPage(env, { page: 'files.html' });
    // The browser reports a picker or a download only to listeners that were
    // there before it came.
    const chooser = new Promise((resolve) => tab.once('filechooser', resolve));
    const download = new Promise((resolve) => tab.once('download', resolve));
    // The black square says the program waits for the click.
    await until(tab, 'the program waiting', (s) => s.at(630, 3) === 0 && s.at(100, 100) === 0xFFFFFF);
    const block = picture('block');
    const corner = await canvasPoint(tab, 100, 100);
    await tab.mouse.click(corner.x, corner.y);
    await (await chooser).setFiles(path.join(bitmaps, 'block.bmp'));
    await until(tab, 'the opened picture at the top-left corner', (s) => differences(s, block, 0, 0) === 0);
    await tab.mouse.click(corner.x, corner.y);
    const saved = await download;
    expect(saved.suggestedFilename() === 'block.bmp', `the download is named ${saved.suggestedFilename()}`);
    const file = path.join(os.tmpdir(), `brixelfall-web-${process.pid}.bmp`);
    await saved.saveAs(file);
    const back = readBmp(file);
    fs.rmSync(file);
    expect(back.width === block.width && back.height === block.height, `the saved picture is ${back.width} x ${back.height}`);
    expect(differences(back, block) === 0, 'the saved picture differs from the opened one');
    return tab;
  },

  // The title, pixel for pixel the picture, at a whole factor with square
  // pixels; then the backdrop with the first piece, an O, at the top.
  async title(env) {
    const tab = await openPage(env);
    const title = picture('title'), backdrop = picture('backdrop');
    const shot = await until(tab, 'the title', (s) => differences(s, title) === 0 && s);
    expect(shot.crisp, 'the title is not drawn with square pixels');
    expect(shot.scale === 2, `the canvas has factor ${shot.scale} in a 1300 x 1000 window, not 2`);
    // A page title shows runs of blanks as one.
    expect(await tab.title() === '.:Brixelfall:. Version 1.1', `the page title is "${await tab.title()}"`);
    await until(tab, 'the backdrop', (s) => differences(s, backdrop, 0, 0, PlayHoles) === 0);
    const o = await firstO(tab);
    expect(o.y < 100, `the first O is not at the top of the well (y=${o.y})`);
    // Everything the game draws is in its first faces: no other was fetched.
    const faces = env.requests.filter((r) => r.url.startsWith('/fonts/'));
    expect(faces.length === 0, `the game fetched ${faces.map((r) => r.url).join(', ')}`);
    return tab;
  },

  // A face that is not among the first ones is fetched when a program first
  // asks for it: the package demo writes in Times Italic.
  async faces(env) {
    const tab = await openPage(env, { page: 'demo.html' });
    const warnings = [];
    tab.on('console', (m) => { if (/could not be/.test(m.text())) warnings.push(m.text()); });
    const face = '/fonts/LiberationSerif-Italic.ttf';
    const end = Date.now() + 120000;
    while (!env.requests.some((r) => r.url === face)) {
      expect(Date.now() < end, `${face} was never asked for`);
      await tab.waitForTimeout(50);
    }
    const answered = env.requests.find((r) => r.url === face);
    expect(answered.status === 200, `${face} was answered ${answered.status}`);
    // The demo goes on past its text: its window is drawn whole.
    await tab.waitForFunction(() => document.getElementById('status').textContent === '', null,
                              { polling: 100, timeout: 120000 });
    expect(warnings.length === 0, warnings.join('\n'));
    return tab;
  },

  // Each arrow press moves the O one column, 20 px; so do the keypad's
  // 4 and 6 (with Num Lock off they are the arrows, with it on the digits
  // the game also takes).
  async arrows(env) {
    const tab = await openPage(env);
    const o = await firstO(tab);
    const [toward, back, step] = o.x >= 80 ? ['ArrowLeft', 'ArrowRight', -20] : ['ArrowRight', 'ArrowLeft', 20];
    const [padToward, padBack] = step < 0 ? ['Numpad4', 'Numpad6'] : ['Numpad6', 'Numpad4'];
    for (const [key, x] of [[toward, o.x + step], [toward, o.x + 2 * step], [back, o.x + step],
                            [padToward, o.x + 2 * step], [padBack, o.x + step]]) {
      await tab.keyboard.press(key);
      await until(tab, `the O at x=${x} after ${key}`, (s) => { const b = oInWell(s); return b && b.x === x; });
    }
    return tab;
  },

  // Game > Pause Game with real clicks shows the PAUSED banner over an empty
  // well; choosing it again takes the banner away and play goes on.
  async pause(env) {
    const tab = await openPage(env);
    await firstO(tab);
    const paused = picture('paused');
    await chooseGameItem(tab, PauseGame);
    const banner = { x: 229, y: 162, width: paused.width, height: paused.height };
    const wellAroundEmpty = (s) => {
      for (let y = Well.y; y < Well.y + Well.height; y++)
        for (let x = Well.x; x < Well.x + Well.width; x++) {
          const inBanner = x >= banner.x && x < banner.x + banner.width && y >= banner.y && y < banner.y + banner.height;
          if (!inBanner && s.at(x, y) !== 0xFFFFFF) return false;
        }
      return true;
    };
    await until(tab, 'the PAUSED banner over an empty well',
                (s) => differences(s, paused, banner.x, banner.y) === 0 && wellAroundEmpty(s));
    await chooseGameItem(tab, PauseGame);
    await until(tab, 'the O again without the banner', (s) => differences(s, paused, 229, 162) > 0 && oInWell(s));
    return tab;
  },

  // After a first visit, with the network off, a reload shows the title and
  // the game plays.
  async offline(env) {
    const tab = await openPage(env);
    await until(tab, 'the title', titleShown);
    await keptOffline(tab);
    await tab.context().setOffline(true);
    await tab.reload();
    await until(tab, 'the title offline', titleShown);
    const o = await firstO(tab);
    const [key, x] = o.x >= 80 ? ['ArrowLeft', o.x - 20] : ['ArrowRight', o.x + 20];
    await tab.keyboard.press(key);
    await until(tab, `the O at x=${x} after ${key} offline`, (s) => { const b = oInWell(s); return b && b.x === x; });
    tab.errors = tab.errors.filter((e) => !offlineNoise.test(e));
    return tab;
  },

  // A second visit downloads nothing: all the browser still asks the server
  // is the service worker's script, the check for a new version, answered
  // without a body.
  async revisit(env) {
    const first = await openPage(env);
    await until(first, 'the title', titleShown);
    await keptOffline(first);
    await first.close();
    const asked = env.requests.length;
    const tab = await first.context().newPage();
    tab.errors = first.errors;
    await tab.goto(env.url);
    await until(tab, 'the title on the second visit', titleShown);
    await firstO(tab);
    // The check for a new version that every visit makes, seen to its end.
    await tab.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const fetched = env.requests.slice(asked)
      .filter((r) => r.status !== 304 || !new URL(r.url, env.url).pathname.endsWith('/sw.js'));
    expect(fetched.length === 0, `the second visit asked for ${fetched.map((r) => `${r.url} (${r.status})`).join(', ')}`);
    return tab;
  },

  // A new version of the site, put where the old one was, replaces the kept
  // one on the next visit: the page is the new one, and only the new
  // version's cache is left.
  async update(env) {
    const tab = await openPage(env);
    await until(tab, 'the title', titleShown);
    await keptOffline(tab);
    const old = await tab.evaluate(() => Site.version);
    // The new version: another page colour, the site finished again with the
    // same files kept.
    fs.appendFileSync(path.join(env.folder, 'page.css'), NewColour);
    finishSite(env.folder);
    await tab.reload();
    await tab.waitForFunction((v) => window.Site && Site.version !== v, old, { polling: 100, timeout: 120000 });
    await until(tab, 'the title of the new version', titleShown);
    const now = await tab.evaluate(async () => ({
      version: Site.version,
      colour: getComputedStyle(document.body).backgroundColor,
      caches: await caches.keys(),
    }));
    expect(now.colour === NewColourValue, `the page has the colour ${now.colour} of the old version`);
    expect(now.caches.length === 1 && now.caches[0] === `brixelfall-${now.version}`,
           `the caches are ${now.caches.join(', ')}, for version ${now.version}`);
    return tab;
  },

  // A deploy caught half-way: the new version's site.js and sw.js are on
  // the host, its brixelfall.wasm only half copied. A visitor of the old
  // version who loads the page then plays the old version, which the
  // service worker goes on serving whole; once the copy is done, the next
  // visit takes the new version, whole.
  async halfDeploy(env) {
    const tab = await openPage(env);
    await until(tab, 'the title', titleShown);
    await keptOffline(tab);
    const old = await tab.evaluate(() => ({ version: Site.version, colour: getComputedStyle(document.body).backgroundColor }));
    // The new version: another page colour, and another program (the same
    // with a custom section of its own at its end).
    const wasm = path.join(env.folder, 'brixelfall.wasm');
    fs.appendFileSync(path.join(env.folder, 'page.css'), NewColour);
    const name = Buffer.from('deployed');
    fs.appendFileSync(wasm, Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]));
    finishSite(env.folder);
    const whole = fs.readFileSync(wasm);
    // Half of it copied (newer than its compressed forms, which the server
    // then leaves alone).
    fs.writeFileSync(wasm, whole.subarray(0, whole.length >> 1));
    const asked = env.requests.length;
    await tab.reload();
    await titleOrFailure(tab, 'the title while the new version is half there');
    const during = await tab.evaluate(async () => ({
      version: Site.version, colour: getComputedStyle(document.body).backgroundColor,
      waiting: !!(await navigator.serviceWorker.getRegistration()).waiting,
    }));
    expect(env.requests.slice(asked).some((r) => r.url === '/brixelfall.wasm'),
           'the new version was never asked for');
    expect(during.version === old.version && during.colour === old.colour && !during.waiting,
           `while the new version is half there the page is ${JSON.stringify(during)}, not the old one ${JSON.stringify(old)}`);
    await firstO(tab);
    // The copy done: the next visit has the new version.
    fs.writeFileSync(wasm, whole);
    finishSite(env.folder);
    await tab.reload();
    await tab.waitForFunction((v) => window.Site && Site.version !== v, old.version, { polling: 100, timeout: 120000 });
    await titleOrFailure(tab, 'the title of the new version');
    const now = await tab.evaluate(async () => ({
      version: Site.version,
      colour: getComputedStyle(document.body).backgroundColor,
      caches: await caches.keys(),
      wasm: (await (await caches.match(new URL('brixelfall.wasm?' + Site.hashes['brixelfall.wasm'], document.baseURI).href))
        .arrayBuffer()).byteLength,
    }));
    expect(now.colour === NewColourValue, `the new version has the colour ${now.colour}`);
    expect(now.caches.length === 1 && now.caches[0] === `brixelfall-${now.version}`,
           `the caches are ${now.caches.join(', ')}, for version ${now.version}`);
    expect(now.wasm === whole.length, `the kept brixelfall.wasm has ${now.wasm} of its ${whole.length} bytes`);
    await firstO(tab);
    return tab;
  },

  // The program's files kept spoiled in the service worker's cache (each cut
  // in half, as a worker that did not check them could have kept them): the
  // page drops each and fetches it again, and plays; the cache then holds
  // them whole.
  async spoiledCache(env) {
    const tab = await openPage(env);
    await until(tab, 'the title', titleShown);
    await keptOffline(tab);
    const files = ['brixelfall.js', 'brixelfall.wasm', 'fonts.data'];
    const keptSizes = () => tab.evaluate(async (files) => {
      const cache = await caches.open(`brixelfall-${Site.version}`);
      const out = {};
      for (const f of files) {
        const kept = await cache.match(new URL(`${f}?${Site.hashes[f]}`, document.baseURI).href);
        out[f] = kept ? (await kept.arrayBuffer()).byteLength : 0;
      }
      return out;
    }, files);
    await tab.evaluate(async (files) => {
      const cache = await caches.open(`brixelfall-${Site.version}`);
      for (const f of files) {
        const key = new URL(`${f}?${Site.hashes[f]}`, document.baseURI).href;
        const kept = await cache.match(key);
        const bytes = await kept.arrayBuffer();
        await cache.put(key, new Response(bytes.slice(0, bytes.byteLength >> 1), { headers: kept.headers }));
      }
    }, files);
    const spoiled = await keptSizes();
    const sizes = await tab.evaluate((files) => files.map((f) => Site.sizes[f]), files);
    expect(files.every((f, i) => spoiled[f] === sizes[i] >> 1), `the cache was not spoiled: ${JSON.stringify(spoiled)}`);
    // The page's warnings of the spoiled code it fetches again.
    const reasons = [];
    tab.on('console', (m) => { const why = m.type() === 'warning' && startFailure(m.text()); if (why) reasons.push(why); });
    await tab.reload();
    await titleOrFailure(tab, 'the title from the spoiled cache');
    await firstO(tab);
    const end = Date.now() + 120000;
    for (;;) {
      const kept = await keptSizes();
      if (files.every((f, i) => kept[f] === sizes[i])) break;
      expect(Date.now() < end, `the cache keeps ${JSON.stringify(kept)} of ${JSON.stringify(sizes)}`);
      await tab.waitForTimeout(100);
    }
    await takeReportedCut(tab, reasons);
    return tab;
  },

  // Each part of the program cut in half by the network (with no service
  // worker): the page names it, with the button that loads it again (which
  // then works).
  async cutParts(env) {
    const tabs = [];
    for (const file of ['brixelfall.js', 'brixelfall.wasm', 'fonts.data']) {
      const tab = await openPage(env, { workers: false, prepare: (context) => context.route(`**/${file}`, halfOf(env, file)) });
      const said = await untilFailureSaid(tab, file, 'could not be');
      await takeReportedCut(tab, [startFailure(said)].filter(Boolean));
      await tab.context().unroute(`**/${file}`);
      await tab.click('#status button');
      await titleOrFailure(tab, `the title after the reload for ${file}`);
      tabs.push(tab);
    }
    return tabs;
  },

  // A face fetched later (the package demo's Times Italic) that cannot be
  // had, or comes cut in half: the page names it, with the button that
  // loads the page again (which then has the face).
  async faceFailures(env) {
    const face = 'fonts/LiberationSerif-Italic.ttf';
    const answers = {
      'not found': (route) => route.fulfill({ status: 404, body: 'not found\n' }),
      'cut in half': halfOf(env, face),
    };
    const tabs = [];
    for (const [how, answer] of Object.entries(answers)) {
      const tab = await openPage(env, { page: 'demo.html', workers: false, prepare: (context) => context.route(`**/${face}`, answer) });
      await untilFailureSaid(tab, face, 'could not be loaded', how);
      await tab.context().unroute(`**/${face}`);
      await tab.click('#status button');
      await tab.waitForFunction((f) => typeof FS === 'object' && FS.analyzePath(f).exists, `/${face}`,
                               { polling: 100, timeout: 120000 });
      const after = await statusOf(tab);
      expect(after.text === '', `after the reload the page says "${after.text}"`);
      // The browser's own report of the face not found.
      tab.errors = tab.errors.filter((e) => !/status of 404/.test(e));
      tabs.push(tab);
    }
    return tabs;
  },

  // On a slow link the page says how far the download has come, then shows
  // the title.
  async progress(env) {
    const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 }, serviceWorkers: 'block' });
    const tab = await context.newPage();
    tab.errors = [];
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 50, downloadThroughput: 2e6 / 8, uploadThroughput: 2e6 / 8,
    });
    await tab.goto(env.url);
    const said = await tab.waitForFunction(() => {
      const m = /^Loading\u2026 (\d+)% \(([\d.]+) of ([\d.]+) MB\)$/.exec(document.getElementById('status').textContent);
      return m && +m[1] > 0 && +m[1] < 100 && m[0];
    }, null, { polling: 20, timeout: 120000 });
    console.log(`progress: the page said "${await said.jsonValue()}"`);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await until(tab, 'the title after the progress', titleShown);
    return tab;
  },

  // The title picture, sent first, shows where the program will show its
  // client area before any part of the program has come, pixel for pixel on
  // a desktop page (an empty bar where the menu bar will be), and gives way
  // to the program's own title at the same place; the program's downloads
  // start only once it has come. A picture that cannot be had leaves the
  // page to start the program as before.
  async preview(env) {
    const tabs = [];
    for (const [width, height, ratio, touch] of [[1300, 1000, 1, false], [1000, 1000, 2, false], [390, 844, 3, true],
                                                  [844, 390, 3, true]]) {
      const where = `${width} x ${height} @${ratio}${touch ? ' by touch' : ''}`;
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      const tab = await openPage(env, {
        width, height, ratio, touch, workers: false,
        prepare: (context) => context.route('**/brixelfall.wasm', async (route) => { await held; await route.continue(); }),
        // At the moment the picture goes, whether the canvas shows the
        // title in its place.
        before: () => {
          let seen = false;
          new MutationObserver((list, observer) => {
            if (document.getElementById('preview')) seen = true;
            if (!seen || document.getElementById('preview')) return;
            observer.disconnect();
            const c = document.getElementById('screen'), k = Math.round(c.width / 634);
            const d = c.getContext('2d').getImageData(0, c.height - 448 * k, c.width, 448 * k).data;
            let s = '';
            for (let y = 0; y < 448; y++) for (let x = 0; x < 634; x++) {
              const at = (y * k * c.width + x * k) * 4;
              s += String.fromCharCode(d[at], d[at + 1], d[at + 2]);
            }
            window.atPreviewGone = btoa(s);
          }).observe(document, { childList: true, subtree: true });
        },
      });
      await tab.waitForFunction(() => document.getElementById('preview')?.classList.contains('placed'), null,
                                { polling: 50, timeout: 120000 });
      const box = await tab.evaluate(() => {
        const p = document.getElementById('preview'), r = p.getBoundingClientRect();
        const bar = parseFloat(getComputedStyle(p).borderTopWidth) || 0;
        return { x: r.left, y: r.top + bar, width: r.width, height: r.height - bar, bar };
      });
      if (!touch) {
        // The picture at its whole factor, each of its pixels a square.
        const k = box.width * ratio / Title.width;
        expect(Number.isInteger(k) && box.bar === 20 * k / ratio, `${where}: the picture shows at ${k} with a bar of ${box.bar}`);
        const png = decodePng(await tab.screenshot({ clip: box, scale: 'device' }));
        let wrong = 0;
        for (let y = 0; y < Title.height; y++)
          for (let x = 0; x < Title.width; x++) {
            const at = ((y * k + (k >> 1)) * png.width + x * k + (k >> 1)) * 4;
            if ((png.rgba[at] << 16 | png.rgba[at + 1] << 8 | png.rgba[at + 2]) !== Title.at(x, y)) wrong++;
          }
        expect(wrong === 0, `${where}: ${wrong} pixels of the picture are not the title's`);
      }
      release();
      await until(tab, `${where}: the program's title`, titleShown);
      const timing = await tab.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource').map(
        (e) => [e.name.replace(/^.*\//, ''), [e.startTime, e.responseEnd]])));
      const parts = ['brixelfall.wasm', 'fonts.data', 'brixelfall.js'];
      expect(timing['title.png'] && parts.every((f) => timing[f] && timing[f][0] >= timing['title.png'][1]),
             `${where}: the program's downloads did not wait for the picture: ${JSON.stringify(timing)}`);
      await tab.waitForFunction(() => window.atPreviewGone !== undefined, null, { polling: 50, timeout: 120000 });
      const gone = Buffer.from(await tab.evaluate(() => window.atPreviewGone), 'base64');
      let differ = 0;
      for (let i = 0; i < Title.width * Title.height; i++)
        if ((gone[i * 3] << 16 | gone[i * 3 + 1] << 8 | gone[i * 3 + 2]) !== Title.px[i]) differ++;
      expect(differ === 0, `${where}: when the picture went, ${differ} pixels of the canvas were not the title's`);
      // Where the program shows its client area, under its bar.
      const client = await tab.evaluate(() => {
        const c = document.getElementById('screen'), r = c.getBoundingClientRect(), css = r.width / c.width;
        return { x: r.left, y: r.top + (c.height - 448 * Math.round(c.width / 634)) * css, width: r.width };
      });
      if (!touch)
        expect(Math.abs(client.x - box.x) < 0.5 && Math.abs(client.y - box.y) < 0.5 && Math.abs(client.width - box.width) < 0.5,
               `${where}: the program shows its client area at ${JSON.stringify(client)}, the picture was at ${JSON.stringify(box)}`);
      else
        expect(box.x >= 0 && box.y >= 0 && box.x + box.width <= width + 0.5 && box.y + box.height <= height + 0.5,
               `${where}: the picture at ${JSON.stringify(box)} is not inside the screen`);
      tabs.push(tab);
    }
    // No picture: the program starts all the same.
    const tab = await openPage(env, {
      workers: false, prepare: (context) => context.route('**/title.png', (route) => route.fulfill({ status: 404, body: '' })),
    });
    await until(tab, 'the title without the picture', titleShown);
    expect(await tab.evaluate(() => !document.getElementById('preview')), 'the missing picture stays in the page');
    tab.errors = tab.errors.filter((e) => !/status of 404/.test(e));
    tabs.push(tab);
    return tabs;
  },

  // A part of the page that cannot be loaded is named, with a button that
  // loads the page again (which then works); a browser without WebAssembly
  // is told so.
  async failures(env) {
    for (const file of ['brixelfall.wasm', 'fonts.data', 'brixelfall.js']) {
      const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 }, serviceWorkers: 'block' });
      const tab = await context.newPage();
      await context.route(`**/${file}`, (route) => route.fulfill({ status: 404, body: 'not found\n' }));
      await tab.goto(env.url);
      const said = await tab.waitForFunction((name) => {
        const s = document.getElementById('status');
        return s.textContent.includes(`${name} could not be loaded`) && s.querySelector('button') && s.textContent;
      }, file, { polling: 100, timeout: 120000 });
      expect((await said.jsonValue()).includes('HTTP 404') || file.endsWith('.js'), `the page says: ${await said.jsonValue()}`);
      await context.unroute(`**/${file}`);
      await tab.click('#status button');
      await until(tab, `the title after the reload for ${file}`, titleShown);
      await context.close();
    }
    const context = await env.browser.newContext({ serviceWorkers: 'block' });
    const tab = await context.newPage();
    tab.errors = [];
    await tab.addInitScript(() => { delete window.WebAssembly; });
    await tab.goto(env.url);
    await tab.waitForFunction(() => document.getElementById('status').textContent.includes('needs WebAssembly'),
                              null, { polling: 100, timeout: 60000 });
    return tab;
  },

  // While the page is hidden, the game's time stands still: the O does not
  // fall (though keys still move it), and it falls again once the page
  // shows.
  async hidden(env) {
    const tab = await openPage(env);
    await firstO(tab);
    const show = (hidden) => tab.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await show(true);
    const at = await until(tab, 'the O once hidden', (s) => oInWell(s));
    // Four gravity steps of the page's own time.
    const t0 = await tab.evaluate(() => performance.now());
    await tab.waitForFunction((t) => performance.now() > t + 4000, t0, { polling: 100, timeout: 120000 });
    const [key, x] = at.x >= 80 ? ['ArrowLeft', at.x - 20] : ['ArrowRight', at.x + 20];
    await tab.keyboard.press(key);
    const moved = await until(tab, `the O at x=${x} after ${key}`, (s) => { const b = oInWell(s); return b && b.x === x && b; });
    expect(moved.y === at.y, `the O fell from y=${at.y} to y=${moved.y} while the page was hidden`);
    await show(false);
    await until(tab, 'the O falling again', (s) => { const b = oInWell(s); return b && b.y > at.y; });
    return tab;
  },

  // The About box in a page names what the page runs on; the rest of it is
  // the desktop's, as the same program run headless draws it.
  async about(env) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brixelfall-about-'));
    fs.writeFileSync(path.join(dir, 'script.txt'), '5300 menu 40002\n8000 snapshot about\n8100 key q\n');
    execFileSync(process.execPath, [path.join(webDir, 'brixelfall.js')], {
      cwd: dir, stdio: 'ignore', env: { ...process.env, PLAT_BACKEND: 'headless', PLAT_SCRIPT: 'script.txt' },
    });
    const desktop = readBmp(path.join(dir, 'about.bmp'));
    fs.rmSync(dir, { recursive: true, force: true });
    const line = { x: Well.x, y: 168, width: Well.width, height: 20 };
    const others = [{ x: 0, y: 0, width: Well.x, height: desktop.height },
                    { x: Well.x + Well.width, y: 0, width: desktop.width, height: desktop.height }, line];
    const tab = await openPage(env);
    await firstO(tab);
    await tab.keyboard.press('Alt+KeyH');
    await untilFrame(tab, 'the Help menu open', 50, 10, 0x000080);
    await tab.keyboard.press('Enter');
    const shot = await until(tab, "the desktop's About screen around the platform line",
                             (s) => differences(s, desktop, 0, 0, others) === 0 && s);
    let changed = 0;
    for (let y = line.y; y < line.y + line.height; y++)
      for (let x = line.x; x < line.x + line.width; x++) if (shot.at(x, y) !== desktop.at(x, y)) changed++;
    expect(changed > 0, "the page's About box says the desktop's platform");
    return tab;
  },

  // The site served under a path of its own works as at the top, offline
  // too.
  async subpath(env) {
    const tab = await openPage(env, { page: 'games/brixelfall/' });
    await until(tab, 'the title under a path', titleShown);
    await keptOffline(tab);
    await tab.context().setOffline(true);
    await tab.reload();
    await until(tab, 'the title under a path, offline', titleShown);
    await firstO(tab);
    tab.errors = tab.errors.filter((e) => !offlineNoise.test(e));
    return tab;
  },

  // A game over with a name entered: the name is in the high-score file of
  // the page's storage, and still there after the page is reloaded.
  async reload(env) {
    const tab = await openPage(env);
    await lowTable(tab);
    await firstO(tab);
    // Every piece dropped where it enters, until the name is asked for: the
    // name field shows (the caret blinks in it). A drop pressed just as the
    // field came may type a blank before the name.
    await playToTheName(tab);
    await tab.keyboard.down('Shift');
    await tab.keyboard.press('KeyA');
    await tab.keyboard.up('Shift');
    await tab.keyboard.type('da');
    await tab.keyboard.press('Enter');
    const stored = () => tab.evaluate((f) => { try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return ''; } },
                                      `${Home}/vorpel.dat`);
    const deadline = Date.now() + 120000;
    while (!(await stored()).includes('Ada+')) {
      expect(Date.now() < deadline, `the name never reached the high-score file: ${await stored()}`);
      await tab.waitForTimeout(50);
    }
    await tab.reload();
    await until(tab, 'the title after the reload', (s) => differences(s, picture('title')) === 0);
    const after = await stored();
    expect(after.includes('Ada+'), `after the reload the high-score file holds: ${after}`);
    return tab;
  },
};

// A click at the client point (x, y).
async function clickClient(tab, x, y) {
  const p = await canvasPoint(tab, x, y);
  await tab.mouse.click(p.x, p.y);
}

// Cases served from the tests' own folder rather than the site.
const folders = {
  files: () => testsDir,
  update: siteCopy,
  halfDeploy: siteCopy,
  subpath: () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brixelfall-path-'));
    fs.mkdirSync(path.join(dir, 'games'));
    fs.cpSync(webDir, path.join(dir, 'games/brixelfall'), { recursive: true });
    process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
    return dir;
  },
};
await runCase('run.mjs', cases, (tab) => [].concat(tab), (name) => folders[name] && folders[name]());
