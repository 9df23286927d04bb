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
  start, openPage, until, untilFrame, grab, picture, readBmp, differences, oInWell, canvasPoint, bitmaps, Well,
  testsDir, webDir, sourceDir,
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

// Waits until the page's service worker serves it, its cache filled.
async function keptOffline(tab) {
  await tab.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
    if (navigator.serviceWorker.controller) resolve();
    else navigator.serviceWorker.addEventListener('controllerchange', resolve);
  })));
}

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

const cases = {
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
    tab.on('console', (m) => { if (/could not be fetched/.test(m.text())) warnings.push(m.text()); });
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

  // A second visit downloads nothing: whatever the browser still asks the
  // server (the service worker's check for a new version) is answered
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
    const fetched = env.requests.slice(asked).filter((r) => r.status !== 304);
    expect(fetched.length === 0, `the second visit downloaded ${fetched.map((r) => `${r.url} (${r.status})`).join(', ')}`);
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
    fs.appendFileSync(path.join(env.folder, 'page.css'), 'html, body { background: rgb(32, 74, 135); }\n');
    const worker = fs.readFileSync(path.join(env.folder, 'sw.js'), 'utf8');
    const keep = Object.keys(JSON.parse(/^self\.Site = (.*);$/m.exec(worker)[1]).keep).filter((n) => n !== 'site.js');
    execFileSync(process.execPath, [path.join(sourceDir, 'tools/web/site.mjs'), env.folder,
                                    '--worker', path.join(sourceDir, 'platform/web/sw.js'), '--keep', ...keep]);
    await tab.reload();
    await tab.waitForFunction((v) => window.Site && Site.version !== v, old, { polling: 100, timeout: 120000 });
    await until(tab, 'the title of the new version', titleShown);
    const now = await tab.evaluate(async () => ({
      version: Site.version,
      colour: getComputedStyle(document.body).backgroundColor,
      caches: await caches.keys(),
    }));
    expect(now.colour === 'rgb(32, 74, 135)', `the page has the colour ${now.colour} of the old version`);
    expect(now.caches.length === 1 && now.caches[0] === `brixelfall-${now.version}`,
           `the caches are ${now.caches.join(', ')}, for version ${now.version}`);
    return tab;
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
// Cases served from the tests' own folder rather than the site.
const folders = {
  files: () => testsDir,
  update: siteCopy,
  subpath: () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brixelfall-path-'));
    fs.mkdirSync(path.join(dir, 'games'));
    fs.cpSync(webDir, path.join(dir, 'games/brixelfall'), { recursive: true });
    process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
    return dir;
  },
};
const env = await start(folders[name] ? folders[name]() : undefined);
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
