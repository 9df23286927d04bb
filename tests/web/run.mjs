// run.mjs - the web tests: the game's page in headless Chromium, driven by
// real key presses and mouse clicks, checked through the canvas.
//
// Usage: node run.mjs NAME   (ctest runs each NAME as a test labelled web)
// Exit status 0 when the case holds, 1 with the reason otherwise. Every case
// also fails when the page logged an error or threw.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  start, openPage, until, untilFrame, grab, picture, readBmp, differences, oInWell, inkBox, canvasPoint, bitmaps, Well,
} from './harness.mjs';

const Home = '/home/web_user/brixelfall';

// The parts of the backdrop that play draws over: the well, the preview box
// and the counters' boxes.
const PlayHoles = [
  { x: 218, y: 0, width: 200, height: 402 },
  { x: 55, y: 20, width: 100, height: 100 },
  { x: 527, y: 20, width: 80, height: 88 },
];

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

// Waits for the first piece, an O, and moves it towards the side with room,
// so that one key press must move it by exactly one column.
async function firstO(tab) {
  return until(tab, 'the first O in the well', (s) => oInWell(s));
}

// A high-score table every score beats, in the page's storage, and the page
// loaded again to read it.
async function lowTable(tab) {
  await until(tab, 'the title', (s) => differences(s, picture('title')) === 0);
  const low = Array.from({ length: 10 }, (_, i) => `?+Low${i}+0+`).join('') + ' '.repeat(64);
  await tab.evaluate(([file, text]) => new Promise((resolve, reject) => {
    FS.writeFile(file, text);
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }), [`${Home}/vorpel.dat`, low]);
  await tab.reload();
}

// True when the name field of a new high score shows.
function nameAsked(s) {
  const field = picture('namefield');
  return differences(s, field, 222, 133) < field.width * field.height / 10;
}

// Drops pieces with `drop` until the name is asked for.
async function playToTheName(tab, drop) {
  for (;;) {
    const s = await grab(tab);
    if (s && nameAsked(s)) return;
    await drop();
    await tab.waitForTimeout(100);
  }
}

// Waits until the high-score file of the page's storage holds `text`.
async function untilStored(tab, text) {
  const stored = () => tab.evaluate((f) => { try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return ''; } },
                                    `${Home}/vorpel.dat`);
  const deadline = Date.now() + 120000;
  while (!(await stored()).includes(text)) {
    expect(Date.now() < deadline, `${text} never reached the high-score file: ${await stored()}`);
    await tab.waitForTimeout(50);
  }
}

// The piece alone at the top of the well (a box of ink in the well's upper
// rows), or null.
function topPiece(s) {
  return inkBox(s, { x: Well.x, y: Well.y, width: Well.width, height: 200 });
}

// A phone's page with touch: the on-screen button named `name` and its
// middle in CSS pixels.
async function buttonAt(tab, name) {
  const r = await tab.evaluate((n) => {
    const el = document.querySelector(`.plat-touch[data-key="${n}"]`);
    if (!el || getComputedStyle(el).display === 'none') return null;
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, width: b.width, height: b.height };
  }, name);
  expect(r, `no ${name} button shows`);
  return r;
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
// one column, drop puts it on the floor, pause shows the banner), a held
// button repeats, one finger holds right while another taps turn, and a
// game over takes a name typed on the phone's keyboard.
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
  // The next piece: dropped while it is an O, whose turn shows nothing.
  let piece;
  for (;;) {
    piece = await until(tab, 'a new piece whole at the top', (s) => { const p = topPiece(s); return p && p.y >= 41 && p.y < 100 && p; });
    if (piece.width !== piece.height) break;
    await tab.touchscreen.tap(drop.x, drop.y);
    await until(tab, 'the O gone from the top', (s) => { const p = topPiece(s); return !p || p.y >= 60; });
  }
  // A held button repeats (towards the side with room); another finger on
  // turn turns the piece while the first still holds.
  const sideways = piece.x >= 80 ? -40 : 40;
  const hold = await buttonAt(tab, sideways < 0 ? 'left' : 'right'), turn = await buttonAt(tab, 'turn');
  const moved = (p) => (sideways < 0 ? p.x <= piece.x + sideways : p.x >= piece.x + sideways);
  const touches = await touchScreen(tab);
  await touches([{ x: hold.x, y: hold.y, id: 1 }]);
  await until(tab, 'the piece two columns or more aside by one held press', (s) => {
    const p = topPiece(s);
    return p && moved(p) && p.width === piece.width;
  });
  await touches([{ x: hold.x, y: hold.y, id: 1 }, { x: turn.x, y: turn.y, id: 2 }]);
  await until(tab, 'the piece turned', (s) => {
    const p = topPiece(s);
    return p && p.width === piece.height - 1 && moved(p);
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
  return tab;
}

const cases = {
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
    await choosePauseGame(tab);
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
    await choosePauseGame(tab);
    await until(tab, 'the O again without the banner', (s) => differences(s, paused, 229, 162) > 0 && oInWell(s));
    return tab;
  },

  // A game over with a name entered: the name is in the high-score file of
  // the page's storage, and still there after the page is reloaded.
  async reload(env) {
    const tab = await openPage(env);
    // A table every score beats, kept in the page's storage.
    await until(tab, 'the title', (s) => differences(s, picture('title')) === 0);
    const low = Array.from({ length: 10 }, (_, i) => `?+Low${i}+0+`).join('') + ' '.repeat(64);
    await tab.evaluate(([file, text]) => new Promise((resolve, reject) => {
      FS.writeFile(file, text);
      FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }), [`${Home}/vorpel.dat`, low]);
    await tab.reload();
    await firstO(tab);
    // Every piece dropped where it enters, until the name is asked for: the
    // name field shows (the caret blinks in it). A drop pressed just as the
    // field came may type a blank before the name.
    const field = picture('namefield');
    for (;;) {
      const s = await grab(tab);
      if (s && differences(s, field, 222, 133) < field.width * field.height / 10) break;
      await tab.keyboard.press('Space');
      await tab.waitForTimeout(100);
    }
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

// Game > Pause Game with two real clicks: the Game title, then, once its
// popup is open (the title lit), the item (the popup's rows are 18 px below
// its 3 px edge, under the 20 px bar).
async function choosePauseGame(tab) {
  const title = await canvasPoint(tab, 12, 10, true);
  await tab.mouse.click(title.x, title.y);
  await untilFrame(tab, 'the Game menu open', 3, 10, 0x000080);
  const item = await canvasPoint(tab, 30, 20 + 3 + 2 * 18 + 9, true);
  await tab.mouse.click(item.x, item.y);
  await untilFrame(tab, 'the Game menu closed', 3, 10, 0xC0C0C0);
}

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node run.mjs ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
const env = await start();
let status = 0;
try {
  const tab = await cases[name](env);
  if (tab.errors.length) throw new Error(`the page reported errors:\n${tab.errors.join('\n')}`);
  console.log(`${name}: ok`);
} catch (err) {
  console.error(`${name}: ${err.message}`);
  status = 1;
} finally {
  await env.close();
}
process.exit(status);
