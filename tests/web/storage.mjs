// storage.mjs - the web tests of the high-score table in the page's
// storage: tabs of one browser that end games at the same time, a full
// storage (and its box, laid out again when the page's factor changes and
// closed by a tap), a browser without storage, a storage another page holds
// and a stored table the page cannot use. Headless Chromium, real
// keys, clicks and taps; the storage is read as the page keeps it
// (IndexedDB).
//
// Usage: node storage.mjs NAME   (ctest runs each NAME as a test labelled web)
// Exit status 0 when the case holds, 1 with the reason otherwise. Every case
// also fails when a page logged an error or threw.
import os from 'node:os';
import path from 'node:path';
import {
  runCase, playToTheName, chooseGameItem, until, picture, differences, inkBox, canvasPoint, Well, PlayHoles,
  GameHome, readPageFile,
} from './harness.mjs';

const Home = GameHome;
const Table = `${Home}/vorpel.dat`;
const Log = '/tmp/events.log';
// A table every score beats.
const Low = Array.from({ length: 10 }, (_, i) => `?+Low${i}+0+`).join('') + ' '.repeat(64);

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

// Waits for `check()` (asynchronous) to give something true; fails after
// `limitMs` (a bound for a stuck page, never a measure of speed).
async function eventually(what, check, limitMs = 120000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`${what}: not after ${limitMs / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A browser context: the tabs of one browser profile, sharing its storage
// and its locks. Its pages log the program's events to /tmp/events.log and
// keep a list of their errors. `touch`: a phone's touch screen (and no
// mouse), `ratio` device pixels to the CSS pixel.
async function profile(env, { init, width = 1300, height = 1000, ratio = 1, touch = false } = {}) {
  const context = await env.browser.newContext({
    viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
  });
  await context.addInitScript(() => {
    let held;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get() { return held; },
      set(v) { v.env = Object.assign({ PLAT_LOG: '/tmp/events.log' }, v.env || {}); held = v; },
    });
  });
  if (init) await context.addInitScript(init);
  context.tabs = [];
  context.tab = async (before) => {
    const tab = await context.newPage();
    tab.errors = [];
    tab.on('console', (m) => { if (m.type() === 'error') tab.errors.push(`console: ${m.text()}`); });
    tab.on('pageerror', (e) => tab.errors.push(`page: ${e.name}: ${e.message}`));
    context.tabs.push(tab);
    if (before) await before(tab);
    await tab.goto(env.url);
    return tab;
  };
  return context;
}

const events = (tab) => readPageFile(tab, Log);

// The table as the page's storage holds it ('' when it holds none).
const stored = (tab) => tab.evaluate(([home, file]) => new Promise((resolve, reject) => {
  const req = indexedDB.open(home);
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(''); return; }
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
    get.onsuccess = () => {
      db.close();
      resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
    };
    get.onerror = () => { db.close(); reject(get.error); };
  };
}), [Home, Table]);

// The stored record of the table as a file's: its contents as text, ''
// when there is none or it is not a file's record ({timestamp: a Date,
// mode: a regular file's, contents: bytes}).
const storedRecord = (tab) => tab.evaluate(([home, file]) => new Promise((resolve, reject) => {
  const req = indexedDB.open(home);
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result;
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
    get.onsuccess = () => {
      db.close();
      const r = get.result;
      const sound = r && r.timestamp instanceof Date && (r.mode & 0o170000) === 0o100000 && r.contents instanceof Uint8Array;
      resolve(sound ? new TextDecoder().decode(r.contents) : '');
    };
    get.onerror = () => { db.close(); reject(get.error); };
  };
}), [Home, Table]);

// The texts of the page's notes that show (about the storage).
const shownNotes = (tab) => tab.evaluate(() => [...document.querySelectorAll('#no-storage, .note')]
  .filter((e) => !e.hidden && e.getBoundingClientRect().height > 0).map((e) => e.textContent));

// The stored table spoiled as `kind` says, by another page of the site.
async function spoilTable(context, env, kind) {
  const spoiler = await context.newPage();
  await spoiler.goto(`${env.url}LICENSE-DejaVu.txt`);
  await spoiler.evaluate(([home, file, kind]) => new Promise((resolve, reject) => {
    const req = indexedDB.open(home);
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const files = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      files.get(file).onsuccess = (e) => {
        const r = e.target.result;
        const spoiled = {
          'a number for its time': () => ({ ...r, timestamp: r.timestamp.getTime() }),
          "a folder's mode": () => ({ ...r, mode: 0o40777 }),
          "a folder's mode, no contents": () => ({ timestamp: r.timestamp, mode: 0o40777 }),
          "a pipe's mode": () => ({ ...r, mode: 0o10666 }),
          'text for its contents': () => ({ ...r, contents: new TextDecoder().decode(r.contents) }),
          'no record': () => 42,
          'no permissions': () => ({ ...r, mode: 0o100000 }),
        }[kind]();
        files.put(spoiled, file).onsuccess = () => { db.close(); resolve(); };
      };
    };
  }), [Home, Table, kind]);
  await spoiler.close();
}

// The low table into the storage, from a tab that is then closed.
async function storeLowTable(context) {
  const tab = await context.tab();
  await until(tab, 'the title', (s) => differences(s, picture('title')) === 0);
  await tab.evaluate(([file, text]) => new Promise((resolve, reject) => {
    FS.writeFile(file, text);
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }), [Table, Low]);
  expect(await stored(tab) === Low, 'the low table was not stored');
  await tab.close();
  context.tabs.splice(context.tabs.indexOf(tab), 1);
}

// The tab brought to the front, and once it plays, every piece dropped where
// it enters until the name is asked for.
async function playInFrontToTheName(tab) {
  await tab.bringToFront();
  await until(tab, 'play', playing);
  await playToTheName(tab);
}
async function enterName(tab, name) {
  await tab.keyboard.down('Shift');
  await tab.keyboard.press(`Key${name[0]}`);
  await tab.keyboard.up('Shift');
  await tab.keyboard.type(name.slice(1));
  await tab.keyboard.press('Enter');
}

// Game > Restart Game (the second row of the menu) in tab's page.
async function chooseRestart(tab) {
  await tab.bringToFront();
  await chooseGameItem(tab, 1);
}

const highScores = picture('hiscores');
// The backdrop around the parts that play draws over: the game is playing.
const playing = (s) => differences(s, picture('backdrop'), 0, 0, PlayHoles) === 0;
const tableShown = (s) => differences(s, highScores, 228, 12) === 0;

const cases = {
  // Two tabs each end a game with a name, one after the other; a third tab
  // opened afterwards finds both entries.
  async tabs(env) {
    const context = await profile(env);
    await storeLowTable(context);
    const a = await context.tab(), b = await context.tab();
    await playInFrontToTheName(a);
    await enterName(a, 'Ada');
    await eventually('Ada stored', async () => (await stored(a)).includes('+Ada+'));
    await playInFrontToTheName(b);
    await enterName(b, 'Bob');
    await until(b, "Bob's table", tableShown);
    await eventually('Bob stored', async () => (await stored(b)).includes('+Bob+'));
    const c = await context.tab();
    await c.bringToFront();
    await until(c, 'the title in the third tab', (s) => differences(s, picture('title')) === 0);
    const table = await readPageFile(c, Table);
    expect(table.includes('+Ada+') && table.includes('+Bob+'), `the third tab finds: ${table}`);
    return context;
  },

  // Tab A enters a name while tab B, open all along with the old table,
  // restarts its game: B's write keeps A's entry.
  async restart(env) {
    const context = await profile(env);
    await storeLowTable(context);
    const a = await context.tab(), b = await context.tab();
    await b.bringToFront();
    await until(b, 'play in tab B', playing);
    await playInFrontToTheName(a);
    await enterName(a, 'Ada');
    await chooseRestart(b);
    // B's restart has written the table once it holds A's entry.
    await eventually("tab B's table with Ada", async () => (await readPageFile(b, Table)).includes('+Ada+'));
    await eventually("the restart's write done", async () => (await stored(b)) === await readPageFile(b, Table));
    expect((await stored(a)).includes('+Ada+'), `the storage holds: ${await stored(a)}`);
    return context;
  },

  // Storage full before the page loads: the box says the scores could not
  // be saved, and once it is closed the game plays.
  async fullBeforeLoad(env) {
    const context = await profile(env);
    const tab = await fullStorageTab(context, env);
    await expectSaveFailedBox(tab);
    await until(tab, 'play', playing);
    return context;
  },

  // Storage full during a game (the browser refuses every write from then
  // on as over its quota): the name's Enter gives the box, the table
  // follows, and the next game plays.
  async fullDuringGame(env) {
    const context = await profile(env);
    await storeLowTable(context);
    const tab = await context.tab();
    await tab.bringToFront();
    await until(tab, 'play', playing);
    await tab.evaluate(() => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('The quota is exceeded.', 'QuotaExceededError'); };
    });
    await playInFrontToTheName(tab);
    await enterName(tab, 'Ada');
    await expectSaveFailedBox(tab);
    await until(tab, 'the table with the entry', tableShown);
    // The click on the table starts the next game, whose write fails too.
    const click = await canvasPoint(tab, 300, 200);
    await eventually('the table clicked away', async () => {
      await tab.mouse.click(click.x, click.y);
      return (await boxes(tab)).length === 2;
    });
    await expectSaveFailedBox(tab, 2);
    await until(tab, 'a piece of the next game', (s) => !tableShown(s) && inkBox(s, Well));
    expect(!(await stored(tab)).includes('+Ada+'), 'the entry was stored after all');
    return context;
  },

  // The box open while the page's room changes the picture's factor (a
  // window made smaller, then larger) is drawn again at each new factor,
  // centred, and Enter still closes it. Screenshots go to the temporary
  // folder.
  async boxRelaid(env) {
    const context = await profile(env);
    const tab = await fullStorageTab(context, env);
    const first = await boxAt(tab, 'the box', (b) => b.k === 2 && b);
    for (const [width, height, k] of [[700, 560, 1], [2000, 1500, 3]]) {
      await tab.setViewportSize({ width, height });
      await boxAt(tab, `the box at factor ${k}`, (b) => b.k === k && sameBox(b, first));
      const file = path.join(os.tmpdir(), `brixelfall-box-${k}.png`);
      await tab.screenshot({ path: file });
      console.log(`the box at factor ${k}: ${file}`);
    }
    await tab.keyboard.press('Enter');
    await until(tab, 'play', playing);
    return context;
  },

  // On a tablet the box is the page's own; turned on its side while it is
  // open, it is laid out again inside the room with its OK of a finger's
  // size, and a tap on OK closes it; the game plays.
  async boxTapped(env) {
    const context = await profile(env, { width: 768, height: 1024, ratio: 2, touch: true });
    const tab = await fullStorageTab(context, env);
    const pageBox = () => tab.evaluate(() => {
      const box = document.querySelector('.plat-box');
      if (!box) return null;
      const r = box.getBoundingClientRect(), ok = box.querySelector('button').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height, room: { width: innerWidth, height: innerHeight },
               ok: { x: ok.left + ok.width / 2, y: ok.top + ok.height / 2, width: ok.width, height: ok.height } };
    });
    const fits = (b) => b && b.x >= 0 && b.y >= 0 && b.x + b.width <= b.room.width && b.y + b.height <= b.room.height &&
      b.ok.width >= 44 && b.ok.height >= 44;
    await eventually('the box upright', async () => fits(await pageBox()));
    await tab.setViewportSize({ width: 1024, height: 768 });
    const sideways = await eventually('the box sideways', async () => {
      const b = await pageBox();
      return b && b.room.width === 1024 && fits(b) && b;
    });
    await tab.touchscreen.tap(sideways.ok.x, sideways.ok.y);
    await until(tab, 'play after the tap', playing);
    expect((await boxes(tab)).length === 1, 'another box came');
    return context;
  },

  // Another page of the site holds the storage and never lets go: open at
  // an older version with no versionchange handler (the page's open is
  // blocked), or in an upgrade of its own that does not end (the open gets
  // no answer at all). After a bounded wait the game plays, a new game too
  // (which writes the table), and the page says that scores will not be
  // kept.
  async heldStorage(env) {
    const holds = {
      older: (home) => new Promise((resolve, reject) => {
        const req = indexedDB.open(home, 1);
        req.onerror = () => reject(req.error);
        req.onsuccess = () => { window.held = req.result; resolve(); };
      }),
      upgrading: (home) => new Promise((resolve, reject) => {
        const first = indexedDB.open(home, 21);
        first.onerror = () => reject(first.error);
        first.onupgradeneeded = () => first.result.createObjectStore('FILE_DATA');
        first.onsuccess = () => {
          first.result.close();
          const req = indexedDB.open(home, 22);
          req.onupgradeneeded = () => {
            // The upgrade kept going for ever.
            const files = req.transaction.objectStore('FILE_DATA');
            const again = () => { files.get('x').onsuccess = again; };
            again();
            resolve();
          };
        };
      }),
    };
    const contexts = [];
    for (const [kind, hold] of Object.entries(holds)) {
      const context = await profile(env);
      contexts.push(context);
      const other = await context.newPage();
      await other.goto(`${env.url}LICENSE-DejaVu.txt`);
      await other.evaluate(hold, Home);
      const tab = await context.tab();
      await tab.bringToFront();
      await until(tab, `play (${kind})`, playing);
      // A new game writes the table.
      await chooseRestart(tab);
      await until(tab, `play again (${kind})`, playing);
      const notes = await shownNotes(tab);
      expect(notes.length === 1 && notes[0].includes('will not be kept'), `${kind}: the page says ${JSON.stringify(notes)}`);
    }
    return contexts;
  },

  // A stored table the page cannot use (its time a number, a folder's mode,
  // a pipe's, text for its contents, no record at all): the game plays with
  // a new table, which it stores, and the page says that the kept scores
  // could not be read; the next visit finds the new table and says nothing.
  // A table whose mode lets nobody read it is the program's all the same.
  // A table spoiled while a tab plays is found at the tab's next write.
  async hostileTable(env) {
    const kinds = ['a number for its time', "a folder's mode", "a folder's mode, no contents", "a pipe's mode",
                   'text for its contents', 'no record', 'no permissions'];
    const contexts = [];
    for (const kind of kinds) {
      const context = await profile(env);
      contexts.push(context);
      await storeLowTable(context);
      await spoilTable(context, env, kind);
      const kept = kind === 'no permissions';
      const tab = await context.tab();
      await tab.bringToFront();
      await until(tab, `play (${kind})`, playing);
      const notes = await shownNotes(tab);
      if (kept) {
        expect(!notes.length, `${kind}: the page says ${JSON.stringify(notes)}`);
        expect((await readPageFile(tab, Table)).includes('+Low0+'), `${kind}: the table is ${await readPageFile(tab, Table)}`);
      } else {
        expect(notes.length === 1 && notes[0].includes('could not be read'), `${kind}: the page says ${JSON.stringify(notes)}`);
        await eventually(`${kind}: a new table stored`, async () => (await storedRecord(tab)).includes('+Empty+1000+'));
      }
      await tab.close();
      context.tabs.splice(context.tabs.indexOf(tab), 1);
      const again = await context.tab();
      await again.bringToFront();
      await until(again, `play on the next visit (${kind})`, playing);
      const later = await shownNotes(again);
      expect(!later.length, `${kind}: on the next visit the page says ${JSON.stringify(later)}`);
      const table = await readPageFile(again, Table);
      expect(table.includes(kept ? '+Low0+' : '+Empty+1000+'), `${kind}: on the next visit the table is ${table}`);
    }
    // Spoiled while a tab plays: the tab's next write (a new game) finds it
    // as it takes the lock, leaves it out, says so and stores its own table.
    const context = await profile(env);
    contexts.push(context);
    await storeLowTable(context);
    const tab = await context.tab();
    await tab.bringToFront();
    await until(tab, 'play before the table is spoiled', playing);
    await spoilTable(context, env, 'a number for its time');
    await chooseRestart(tab);
    await until(tab, 'play after the spoiled table', playing);
    const notes = await shownNotes(tab);
    expect(notes.length === 1 && notes[0].includes('could not be read'), `during a game the page says ${JSON.stringify(notes)}`);
    await eventually("the tab's own table stored", async () => (await storedRecord(tab)).includes('+Low0+'));
    return contexts;
  },

  // No IndexedDB at all, or one whose open fails: the game plays, and the
  // page says that scores will not be kept.
  async noStorage(env) {
    const inits = {
      missing: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
      failing: () => {
        const factory = window.indexedDB;
        factory.open = function () {
          const req = {};
          setTimeout(() => { req.error = new DOMException('blocked', 'UnknownError'); if (req.onerror) req.onerror({ preventDefault() {} }); }, 0);
          return req;
        };
      },
    };
    const contexts = [];
    for (const [kind, init] of Object.entries(inits)) {
      const context = await profile(env, { init });
      contexts.push(context);
      const tab = await context.tab();
      await until(tab, `play (${kind})`, playing);
      const note = await tab.evaluate(() => {
        const e = document.getElementById('no-storage');
        return e && !e.hidden && e.getBoundingClientRect().height > 0 ? e.textContent : '';
      });
      expect(note.includes('will not be kept'), `${kind}: the page says "${note}"`);
      expect(!(await events(tab)).includes('msgbox'), `${kind}: a box was shown`);
    }
    return contexts;
  },
};

// The boxes shown so far, as the program's event log lists them.
const boxes = async (tab) => (await events(tab)).split('\n').filter((l) => l.includes(' msgbox '));

// The `nth` box is the one that the scores could not be saved; it is closed
// with Enter.
async function expectSaveFailedBox(tab, nth = 1) {
  const line = await eventually(`box ${nth}`, async () => (await boxes(tab))[nth - 1]);
  expect(line.includes('"The high scores could not be saved in vorpel.dat: No space left on device"'),
         `the box: ${line}`);
  await tab.keyboard.press('Enter');
}

// A tab of `context` whose storage is full before it loads: the program
// starts with the box that the scores could not be saved.
async function fullStorageTab(context, env) {
  const tab = await context.tab(async (t) => {
    const cdp = await context.newCDPSession(t);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(env.url).origin, quotaSize: 1 });
  });
  await tab.bringToFront();
  await eventually('the box', async () => (await boxes(tab)).length === 1);
  return tab;
}

// The box as the canvas shows it, in canvas pixels: the canvas's factor k,
// its caption strip (navy, found from the canvas's middle column: its top
// row, width and height), the box's height down its face's left column,
// and the middle of its button's lower part (four of the layer's pixels
// above its bottom edge, found up the middle column) in CSS pixels. Null
// while no box shows.
const shownBox = (tab) => tab.evaluate(() => {
  const c = document.getElementById('screen');
  const k = c.width / 634;
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const at = (x, y) => { const i = (y * c.width + x) * 4; return d[i] << 16 | d[i + 1] << 8 | d[i + 2]; };
  const navy = 0x000080, face = 0xC0C0C0, mid = c.width >> 1;
  let top = 0, strip = 0, left = mid, right = mid;
  while (top < c.height && at(mid, top) !== navy) top++;
  while (top + strip < c.height && at(mid, top + strip) === navy) strip++;
  if (!strip) return null;
  while (left > 0 && at(left - 1, top) === navy) left--;
  while (right < c.width && at(right, top) === navy) right++;
  let bottom = top + strip;
  while (bottom < c.height && at(left, bottom) === face) bottom++;
  let edge = bottom - 1;
  while (edge > top + strip && at(mid, edge) === face) edge--;
  const r = c.getBoundingClientRect();
  return {
    k, canvas: { width: c.width, height: c.height }, x: left, y: top, width: right - left, strip, height: bottom - top,
    button: { x: r.left + (mid + 0.5) * r.width / c.width, y: r.top + (edge - 4 * k + 0.5) * r.height / c.height },
  };
});

// Waits until the box shows and check(box) gives something true.
async function boxAt(tab, what, check) {
  return eventually(what, async () => { const b = await shownBox(tab); return b && check(b); });
}

// True when box b is `first` at b's factor: the caption strip and the whole
// box as many canvas pixels to the layer's pixel as the canvas has, centred
// on the canvas (as far as whole pixels go).
function sameBox(b, first) {
  const own = (v) => v * b.k / first.k;
  return b.strip === 18 * b.k && b.width === own(first.width) && b.height === own(first.height) &&
    b.x === Math.floor((b.canvas.width - b.width) / 2) && b.y === Math.floor((b.canvas.height - b.height) / 2);
}

await runCase('storage.mjs', cases, (used) => [].concat(used).flatMap((context) => context.tabs));
