// phone.mjs - the web tests of the page on touch screens (Chromium's touch
// emulation, phones and a tablet upright and on their side): the layout of
// the game's regions and its goals, a turn of the phone and back (with the
// menu, a box or the name entry open), a whole game by touch through the
// page's menu, the name entry, a held drop, the pause of a page that comes
// back from hidden, and the sound started by a finger's lifting. Played
// with taps, checked through the canvas, the page's controls and the
// program's event log.
//
// Usage: node phone.mjs NAME   (ctest runs each NAME as a test labelled web)
// Exit status 0 when the case holds, 1 with the reason otherwise; a case
// fails when the page logged an error or threw. Screenshots of what a
// player sees go to the temporary folder.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  runCase, openPage, until, grab, picture, differences, oInWell, inkBox, canvasPoint, Well, playToTheName,
  chooseTouchMenuItem, sourceDir, GameHome, readPageFile, lowTable, untilStored, buttonAt,
} from './harness.mjs';
import { layoutOf, expectRegions, expectNoZoom } from './layout.mjs';

const Home = GameHome;
const Log = '/tmp/events.log';

// The touch contexts: phones upright and on its side, and a tablet.
const Phones = {
  tall: { width: 390, height: 844, ratio: 3 },
  small: { width: 360, height: 640, ratio: 2 },
  large: { width: 412, height: 915, ratio: 2.625 },
  side: { width: 844, height: 390, ratio: 3 },
  tablet: { width: 820, height: 1180, ratio: 2 },
};

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

// A page on a touch screen whose program logs its events (PLAT_LOG), and
// whose navigator.vibrate is recorded in window.buzzes.
async function phonePage(env, room, before = null) {
  const tab = await openPage(env, {
    ...room, touch: true,
    before: () => {
      let held;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get() { return held; },
        set(v) { v.env = Object.assign({ PLAT_LOG: '/tmp/events.log' }, v.env || {}); held = v; },
      });
      window.buzzes = [];
      navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
    },
  });
  if (before) await before(tab);
  return tab;
}

const Title = picture('title');
const titleShown = (s) => differences(s, Title) === 0;
const paused = picture('paused');
const pausedShown = (s) => differences(s, paused, 229, 162) === 0;
const cont = picture('continue');
const clickScreen = (s) => differences(s, cont, 228, 347) === 0;

const soundLines = async (tab, id) => (await readPageFile(tab, Log)).split('\n').filter((l) => l.endsWith(` sound ${id}`)).length;

const tap = async (tab, name) => { const b = await buttonAt(tab, name); await tab.touchscreen.tap(b.x, b.y); };
const tapClient = async (tab, x, y) => { const p = await canvasPoint(tab, x, y); await tab.touchscreen.tap(p.x, p.y); };
// A tap on the middle of the page's element `selector`.
async function tapOn(tab, selector) {
  const at = await (await tab.waitForFunction((sel) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    el.scrollIntoView({ block: 'nearest' });
    const r = el.getBoundingClientRect();
    return r.width > 0 && { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector, { polling: 50, timeout: 120000 })).jsonValue();
  await tab.touchscreen.tap(at.x, at.y);
}

// The page hidden (another app in front, the phone locked) and shown again;
// whether the page queued the pause of a page that comes back.
async function hideAndShow(tab) {
  return tab.evaluate(() => {
    const show = (hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    // The program may take the event at once (the page's wake-up runs it).
    const q = PlatWeb.events, push = q.push;
    let returned = false;
    q.push = function(e) { if (e[0] === PlatEventKind.Returned) returned = true; return push.apply(this, arguments); };
    try {
      show(true);
      show(false);
    } finally {
      q.push = push;
    }
    return returned;
  });
}
// Waits until the program has told the page whether it runs (`playing`).
const untilPlaying = (tab, playing) => tab.waitForFunction((p) => PlatWeb.playing === p, playing, { polling: 50, timeout: 120000 });

// The piece alone at the top of the well, or null.
const topPiece = (s) => inkBox(s, { x: Well.x, y: Well.y, width: Well.width, height: 200 });
const onFloor = (s) => { const q = inkBox(s, { x: Well.x, y: 300, width: Well.width, height: Well.height - 299 }); return q && q.y + q.height >= Well.height - 300 - 1 && q; };
// The cells of the well's lower fifteen rows that hold a block.
function lowCells(s) {
  let n = 0;
  for (let row = 1; row <= 15; row++)
    for (let col = 0; col < 10; col++) if (s.at(Well.x + col * 20 + 10, Well.y + 400 - row * 20 + 10) !== 0xFFFFFF) n++;
  return n;
}

// Turns the phone: the room's width and height swapped, and laid out again
// (a layout of the new room's width is on the page).
async function turn(tab) {
  const v = tab.viewportSize();
  await tab.setViewportSize({ width: v.height, height: v.width });
  await tab.waitForFunction((w) => Math.abs(innerWidth - w) < 1 && document.getElementById('screen').getBoundingClientRect().width > 0 &&
    [...document.querySelectorAll('.plat-touch')].every((b) => getComputedStyle(b).display === 'none' || b.getBoundingClientRect().right <= w + 0.5),
    v.height, { polling: 50, timeout: 120000 });
}

// Waits until the regions are laid out for the room as layout.mjs holds
// them; their figures.
async function untilRegions(tab, what) {
  const end = Date.now() + 120000;
  for (;;) {
    const l = await layoutOf(tab);
    try {
      return { ...expectRegions(l, what), l };
    } catch (err) {
      if (Date.now() > end) throw err;
    }
    await tab.waitForTimeout(50);
  }
}

async function shoot(tab, what) {
  const file = path.join(os.tmpdir(), `brixelfall-phone-${what}.png`);
  await tab.screenshot({ path: file });
  return file;
}

// The drawn menu's texts (the menu resource's, without their mnemonics'
// marks), in order, for the sheet to show the same.
function menuTexts() {
  const text = fs.readFileSync(path.join(sourceDir, 'resources/menu111.txt'), 'utf8');
  return [...text.matchAll(/^\s*(?:POPUP|MENUITEM)\s+"([^"]*)"/gm)].map((m) => m[1].replace(/&(.)/g, '$1'));
}

// Every part of what the page shows of a sheet or box lies in the room, its
// buttons at least 44 CSS pixels high; the page is not zoomed.
async function expectCoverFits(tab, selector, what) {
  const r = await tab.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const panel = el.firstElementChild.getBoundingClientRect();
    const buttons = [...el.querySelectorAll('button')].map((b) => b.getBoundingClientRect().height);
    return { panel: { x: panel.left, y: panel.top, width: panel.width, height: panel.height }, buttons,
             room: { width: innerWidth, height: innerHeight } };
  }, selector);
  expect(r, `${what}: ${selector} is not shown`);
  const e = 0.51, p = r.panel;
  expect(p.x >= -e && p.y >= -e && p.x + p.width <= r.room.width + e && p.y + p.height <= r.room.height + e,
         `${what}: ${JSON.stringify(p)} is not whole in ${JSON.stringify(r.room)}`);
  expect(r.buttons.length && r.buttons.every((h) => h >= 44), `${what}: buttons of ${r.buttons.join(', ')} CSS pixels`);
  expectNoZoom(await layoutOf(tab), what);
}

const cases = {
  // The page as an app: its description, its message without JavaScript,
  // the canvas's name, the manifest's maskable icon (served, 512 pixels
  // square), no pinch or pull of the page's own, and full screen in the
  // page's menu where the browser offers it.
  async app(env) {
    const tab = await phonePage(env, Phones.tall);
    const page = await tab.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const maskable = manifest.icons.find((i) => i.purpose === 'maskable');
      const image = maskable && await new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
        img.onerror = () => resolve(null);
        img.src = new URL(maskable.src, document.baseURI).href;
      });
      const style = (el) => [getComputedStyle(el).touchAction, getComputedStyle(el).overscrollBehaviorY];
      const canvas = document.getElementById('screen');
      return { description: document.querySelector('meta[name=description]')?.content || '',
               noscript: document.querySelector('noscript')?.textContent || '',
               name: canvas.getAttribute('aria-label'), role: canvas.getAttribute('role'),
               maskable: maskable && maskable.sizes, image, html: style(document.documentElement), body: style(document.body),
               fullscreen: document.fullscreenEnabled };
    });
    expect(/falling-block puzzle/.test(page.description), `the description is "${page.description}"`);
    expect(/JavaScript/.test(page.noscript), `the page without JavaScript says "${page.noscript}"`);
    expect(page.name === 'Brixelfall' && page.role === 'application', `the canvas is a ${page.role} named ${page.name}`);
    expect(page.maskable === '512x512' && page.image && page.image[0] === 512 && page.image[1] === 512,
           `the maskable icon: ${page.maskable}, ${JSON.stringify(page.image)}`);
    for (const [what, [touch, overscroll]] of [['html', page.html], ['body', page.body]])
      expect(touch === 'none' && overscroll === 'none', `${what}: touch-action ${touch}, overscroll-behavior ${overscroll}`);
    await until(tab, 'the first O', (s) => oInWell(s));
    await tap(tab, 'menu');
    await tab.waitForSelector('#plat-sheet');
    const offered = await tab.evaluate(() => !!document.getElementById('plat-fullscreen'));
    expect(offered === page.fullscreen, `full screen ${offered ? 'offered' : 'not offered'} where the browser ${page.fullscreen ? 'has' : 'lacks'} it`);
    await tapOn(tab, '#plat-sheet-close');
    await tab.waitForFunction(() => !document.getElementById('plat-sheet'));
    return tab;
  },

  // Each touch context and a small phone on its side: at the title the
  // whole client area, inside the room and clear of the controls; in play
  // the regions as layout.mjs holds them, with the goals: upright on
  // 390 x 844 cells of 24 CSS pixels or more and the well 60% of the height
  // or more, on 640 x 360 cells of 14 or more (and nothing smoothed).
  async layouts(env) {
    const rooms = { ...Phones, low: { width: 640, height: 360, ratio: 2 } };
    const goals = { tall: { cell: 24, well: 0.6 }, low: { cell: 14, well: 0 } };
    const tabs = [];
    for (const [name, room] of Object.entries(rooms)) {
      const what = `${room.width}x${room.height}@${room.ratio}`;
      const tab = await phonePage(env, room);
      tabs.push(tab);
      // The title, whole: seen in one look with the layout it has.
      const title = await until(tab, 'the title', (s) => titleShown(s) && s);
      expect(title.crisp, `${what}: the title's pixels are not solid squares`);
      const whole = await layoutOf(tab);
      if (!whole.canvas.clip) {
        const c = whole.canvas.shown;
        expect(c.x >= -0.51 && c.y >= -0.51 && c.x + c.width <= whole.room.width + 0.51 && c.y + c.height <= whole.room.height + 0.51,
               `${what}: the title ${JSON.stringify(c)} is not whole in the room`);
        for (const b of whole.buttons)
          expect(b.x + b.width <= c.x + 0.51 || b.x >= c.x + c.width - 0.51 || b.y + b.height <= c.y + 0.51 || b.y >= c.y + c.height - 0.51,
                 `${what}: the ${b.name} button is over the title`);
      }
      await until(tab, 'the first O', (s) => oInWell(s));
      const f = await untilRegions(tab, what);
      const goal = goals[name];
      if (goal) {
        expect(f.cell >= goal.cell, `${what}: cells of ${f.cell} CSS pixels`);
        expect(f.well >= goal.well, `${what}: the well takes ${f.well} of the height`);
      }
      const sizes = f.l.buttons.map((b) => `${b.name} ${b.width.toFixed(0)}x${b.height.toFixed(0)}`).join(', ');
      console.log(`${what}: cells ${f.cell.toFixed(1)} CSS px, the well ${(100 * f.well).toFixed(0)}% of the height, ` +
                  `shown ${f.shown.toFixed(3)} of ${f.k}, asides at ${f.asides.join(', ')}; ${sizes}: ${await shoot(tab, what)}`);
      await tab.context().close();
    }
    return tabs;
  },

  // Turned on its side and back, in play and with the menu open: laid out
  // again each time, with no zoom left behind; the menu's sheet fits each
  // room and the game goes on after it.
  async rotation(env) {
    const tab = await phonePage(env, Phones.tall);
    await until(tab, 'the first O', (s) => oInWell(s));
    await untilRegions(tab, 'upright');
    for (const what of ['on its side', 'upright again']) {
      await turn(tab);
      const f = await untilRegions(tab, what);
      console.log(`${what}: cells ${f.cell.toFixed(1)} CSS px: ${await shoot(tab, `rotation-${what.replace(/ /g, '-')}`)}`);
    }
    await tap(tab, 'menu');
    await tab.waitForSelector('#plat-sheet');
    for (const what of ['the menu on its side', 'the menu upright']) {
      await turn(tab);
      await untilRegions(tab, what);
      await expectCoverFits(tab, '#plat-sheet', what);
      console.log(`${what}: ${await shoot(tab, `rotation-${what.replace(/ /g, '-')}`)}`);
    }
    await tapOn(tab, '#plat-sheet-close');
    await tab.waitForFunction(() => !document.getElementById('plat-sheet'));
    const o = await until(tab, 'the O', (s) => oInWell(s));
    await until(tab, 'the O falling after the menu', (s) => { const q = oInWell(s); return q && q.y > o.y; });
    return tab;
  },

  // A whole game by touch through the page's menu: the menu's sheet holds
  // the drawn menu's texts in order, every item a finger's height; Sound Off
  // silences a landing and Sound On brings its cue back, and so does
  // Vibration, off at first; Expert then Restart Game starts a game over
  // garbage; View Hi-Scores shows the table, which a tap ends; played to a
  // game over, the name goes in with the page's field and OK, and the next
  // game is Expert's too.
  async game(env) {
    const tab = await phonePage(env, Phones.tall);
    await lowTable(tab);
    const o = await until(tab, 'the first O', (s) => oInWell(s));
    await tap(tab, 'menu');
    await tab.waitForSelector('#plat-sheet');
    const sheet = await tab.evaluate(() => [...document.querySelectorAll('#plat-sheet .plat-title, #plat-sheet .plat-group, #plat-sheet button[data-command]')]
      .map((e) => ({ text: e.textContent, height: e.getBoundingClientRect().height, item: e.tagName === 'BUTTON' })));
    const expected = menuTexts();
    expect(JSON.stringify(sheet.map((e) => e.text)) === JSON.stringify(expected),
           `the sheet holds ${JSON.stringify(sheet.map((e) => e.text))}, the menu ${JSON.stringify(expected)}`);
    for (const e of sheet.filter((x) => x.item)) expect(e.height >= 44, `the sheet's ${e.text} is ${e.height} CSS pixels high`);
    const vibration = await tab.evaluate(() => document.getElementById('plat-vibration').getAttribute('aria-checked'));
    expect(vibration === 'false', `vibration is ${vibration} at first`);
    await expectCoverFits(tab, '#plat-sheet', 'the menu');
    console.log(`the menu: ${await shoot(tab, 'menu')}`);
    await tapOn(tab, '#plat-sheet-close');
    await tab.waitForFunction(() => !document.getElementById('plat-sheet'));

    // Sound Off: the O lands without its cue (seen once the next piece is
    // in, after the landing's cue would have come).
    await chooseTouchMenuItem(tab, 'Sound Off');
    const silent = await soundLines(tab, 134);
    await tap(tab, 'drop');
    await until(tab, 'the O on the floor', (s) => onFloor(s));
    await until(tab, 'the next piece at the top', (s) => { const p = topPiece(s); return p && p.y < 100; });
    expect(await soundLines(tab, 134) === silent, 'a landing gave its cue with the sound off');
    expect((await tab.evaluate(() => window.buzzes.length)) === 0, 'the phone vibrated with vibration off');
    // Sound On, and vibration: the next landing gives its cue and vibrates.
    await chooseTouchMenuItem(tab, 'Sound On');
    await tap(tab, 'menu');
    await tab.waitForSelector('#plat-vibration');
    await tab.evaluate(() => document.getElementById('plat-vibration').scrollIntoView({ block: 'nearest' }));
    await tapOn(tab, '#plat-vibration');
    await tab.waitForFunction(() => document.getElementById('plat-vibration').getAttribute('aria-checked') === 'true');
    await tab.evaluate(() => { window.buzzes = []; document.getElementById('plat-sheet-close').scrollIntoView({ block: 'nearest' }); });
    await tapOn(tab, '#plat-sheet-close');
    await tab.waitForFunction(() => !document.getElementById('plat-sheet'));
    await tap(tab, 'drop');
    await tab.waitForFunction(() => window.buzzes.includes(30), null, { polling: 50, timeout: 120000 });
    expect(await soundLines(tab, 134) > silent, 'no landing cue with the sound on');

    // Expert, then Restart Game: the new game starts over garbage.
    await chooseTouchMenuItem(tab, 'Expert');
    await chooseTouchMenuItem(tab, 'Restart Game');
    const garbage = await until(tab, 'the new game over garbage', (s) => { const n = lowCells(s); return n >= 20 && n; });
    console.log(`Expert's garbage: ${garbage} cells; the first O was at x=${o.x}`);
    // View Hi-Scores: the table, ended by a tap on the next piece (a tap on
    // a region's view is a click in the client area too).
    await chooseTouchMenuItem(tab, 'View Hi-Scores');
    await until(tab, 'the high-score table', clickScreen);
    await tapOn(tab, '.plat-view');
    await until(tab, 'the table gone', (s) => !clickScreen(s));
    // To the game over; the name with the page's field and its OK.
    await playToTheName(tab, () => tap(tab, 'drop'));
    await tab.waitForFunction(() => document.activeElement && document.activeElement.id === 'plat-entry');
    console.log(`the name: ${await shoot(tab, 'name')}`);
    await tab.keyboard.insertText('Bo');
    await tapOn(tab, '#plat-entry-bar button');
    await untilStored(tab, '+Bo+');
    await until(tab, 'the table with the name', clickScreen);
    await tapClient(tab, 300, 200);
    await until(tab, 'the next game, Expert\'s too', (s) => !clickScreen(s) && lowCells(s) >= 20);
    return tab;
  },

  // The name entry: the page's bar with its field and OK, a finger's size;
  // the field shows the name as typed; the phone turned on its side and
  // back while it is open, and the page hidden and shown (which adds
  // nothing to the name); OK enters the name, and the bar goes.
  async name(env) {
    const tab = await phonePage(env, Phones.small);
    await lowTable(tab);
    await until(tab, 'the first O', (s) => oInWell(s));
    await playToTheName(tab, () => tap(tab, 'drop'));
    await tab.waitForFunction(() => document.activeElement && document.activeElement.id === 'plat-entry');
    await tab.keyboard.insertText('Ad');
    await tab.waitForFunction(() => document.getElementById('plat-entry').value === 'Ad');
    expect(!(await hideAndShow(tab)), 'the page paused the name entry on coming back');
    for (const what of ['the name on its side', 'the name upright']) {
      await turn(tab);
      await expectCoverFits(tab, '#plat-entry-bar', what);
      const field = await tab.evaluate(() => {
        const f = document.getElementById('plat-entry'), r = f.getBoundingClientRect();
        return { focused: document.activeElement === f, height: r.height, value: f.value };
      });
      expect(field.focused && field.height >= 44 && field.value === 'Ad', `${what}: the field ${JSON.stringify(field)}`);
      console.log(`${what}: ${await shoot(tab, what.replace(/ /g, '-'))}`);
    }
    await tab.keyboard.insertText('a');
    await tapOn(tab, '#plat-entry-bar button');
    await untilStored(tab, '+Ada+');
    await tab.waitForFunction(() => document.getElementById('plat-entry-bar').hidden && document.activeElement.id !== 'plat-entry');
    return tab;
  },

  // A drop held down drops one piece: the next one comes and falls a row by
  // gravity (past the time a held key repeats) with the finger still down,
  // far from the floor; lifted and tapped again, drop drops it.
  async heldDrop(env) {
    const tab = await phonePage(env, Phones.large);
    await until(tab, 'the first O', (s) => oInWell(s));
    const drop = await buttonAt(tab, 'drop');
    expect(drop.width >= 44 && drop.height >= 44, `drop is ${drop.width} x ${drop.height}`);
    const cdp = await tab.context().newCDPSession(tab);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: drop.x, y: drop.y, id: 1 }] });
    await until(tab, 'the O on the floor', (s) => onFloor(s));
    const next = await until(tab, 'the next piece whole at the top', (s) => { const p = topPiece(s); return p && p.y >= 1 && p.y < 60 && p; });
    const fallen = await until(tab, 'the next piece a row lower, the finger still down', (s) => { const p = topPiece(s); return p && p.y >= next.y + 20 && p; });
    expect(fallen.y < 100, `the next piece fell to y=${fallen.y} while drop was held`);
    expect(await tab.evaluate(() => !!document.querySelector('.plat-touch[data-key="drop"].down')), 'drop does not show pressed while held');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await tab.touchscreen.tap(drop.x, drop.y);
    await until(tab, 'the piece dropped by the tap', (s) => { const p = topPiece(s); return !p || p.y > 100; });
    return tab;
  },

  // A page that comes back from hidden while a piece falls shows the game
  // paused, and the pause button goes on; at the title, during a pause or
  // with the menu open nothing is added.
  async returning(env) {
    const tab = await phonePage(env, Phones.tablet);
    await until(tab, 'the title', titleShown);
    expect(!(await hideAndShow(tab)), 'the page paused the title');
    const o = await until(tab, 'the first O', (s) => oInWell(s));
    await until(tab, 'the O falling after the title', (s) => { const q = oInWell(s); return q && q.y > o.y; });
    await untilPlaying(tab, true);
    expect(await hideAndShow(tab), 'coming back in play queued no pause');
    await until(tab, 'the PAUSED banner on coming back', pausedShown);
    console.log(`back from hidden: ${await shoot(tab, 'returned')}`);
    await untilPlaying(tab, false);
    expect(!(await hideAndShow(tab)), 'the page paused the pause');
    await tap(tab, 'pause');
    const back = await until(tab, 'the O without the banner', (s) => !pausedShown(s) && oInWell(s));
    await until(tab, 'the O falling again', (s) => { const q = oInWell(s); return q && q.y > back.y; });
    await tap(tab, 'menu');
    await tab.waitForSelector('#plat-sheet');
    await untilPlaying(tab, false);
    expect(!(await hideAndShow(tab)), 'the page paused the game under its menu');
    await tapOn(tab, '#plat-sheet-close');
    const after = await until(tab, 'the O after the menu', (s) => oInWell(s));
    await until(tab, 'the O falling after the menu', (s) => { const q = oInWell(s); return q && q.y > after.y && !pausedShown(s); });
    return tab;
  },

  // Phones let a page start its sound only in some touch events, some of
  // them only as the finger lifts: a tap whose touch the page takes for
  // nothing (on the page around the picture and the controls) starts the
  // page's sound as the finger lifts.
  async soundOnLift(env) {
    const tab = await phonePage(env, Phones.tall);
    await until(tab, 'the first O', (s) => oInWell(s));
    await untilRegions(tab, 'in play');
    const spot = await tab.evaluate(() => {
      for (let y = 2; y < innerHeight; y += 4)
        for (let x = 2; x < innerWidth; x += 4) {
          const el = document.elementFromPoint(x, y);
          if (el === document.body || el === document.documentElement) return { x, y };
        }
      return null;
    });
    expect(spot, 'no part of the page shows around the picture and the controls');
    const sound = () => tab.evaluate(() => PlatWeb.audio && PlatWeb.audio.state);
    expect(!(await sound()), `the sound is ${await sound()} before any touch`);
    const cdp = await tab.context().newCDPSession(tab);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...spot, id: 1 }] });
    expect(!(await sound()), `the touch itself made the sound ${await sound()}: the lift is not what starts it`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await tab.waitForFunction(() => PlatWeb.audio && PlatWeb.audio.state === 'running', null, { polling: 50, timeout: 120000 })
      .catch(async () => { throw new Error(`after the finger lifted the sound is ${await sound()}`); });
    return tab;
  },

  // Storage full before the page loads: the page's own box says so, with
  // the drawn box's text and OK of a finger's size; it fits the tablet
  // upright and on its side, the page hidden and shown adds nothing, and a
  // tap on OK lets the game play.
  async box(env) {
    const tab = await phonePage(env, Phones.tablet, async (t) => {
      const cdp = await t.context().newCDPSession(t);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(env.url).origin, quotaSize: 1 });
      await t.reload();
    });
    await tab.waitForSelector('.plat-box-cover');
    const text = await tab.evaluate(() => document.querySelector('.plat-box-text').textContent);
    expect(text === 'The high scores could not be saved in vorpel.dat: No space left on device', `the box says "${text}"`);
    const logged = (await readPageFile(tab, Log)).split('\n').find((l) => l.includes(' msgbox '));
    expect(logged && logged.includes(JSON.stringify(text)), `the log has ${logged}`);
    await untilPlaying(tab, false);
    expect(!(await hideAndShow(tab)), 'the page paused the game under its box');
    for (const what of ['the box on its side', 'the box upright']) {
      await turn(tab);
      await expectCoverFits(tab, '.plat-box-cover', what);
      console.log(`${what}: ${await shoot(tab, what.replace(/ /g, '-'))}`);
    }
    await tapOn(tab, '.plat-box button');
    await tab.waitForFunction(() => !document.querySelector('.plat-box-cover'));
    const o = await until(tab, 'the first O after the box', (s) => oInWell(s));
    await until(tab, 'the O falling', (s) => { const q = oInWell(s); return q && q.y > o.y; });
    return tab;
  },
};

await runCase('phone.mjs', cases, (used) => [].concat(used));
