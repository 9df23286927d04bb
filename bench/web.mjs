// web.mjs - the page's figures for bench/run, in headless Chromium against
// the local server:
//   - navigation to the program's title on the canvas, no link emulated;
//   - first visits on two emulated links, a desktop window and a phone each:
//     10 Mbit/s with 100 ms round trips, and the slow mobile link of
//     Lighthouse's mobile run (1.6 Mbit/s down, 750 kbit/s up, 150 ms round
//     trips, the processor 4 times slower; its phone, 412 x 823 at 1.75 by
//     touch): the time to the first paint, to the title on screen (the
//     page's title picture, or the program's own, whichever comes first),
//     to the program's title on the canvas, and to a playable well (the
//     game's backdrop on the canvas), and the bytes the server sent before
//     the title (the transfer sizes of what had come by then);
//   - the first reload right after a first visit (the service worker just
//     installed) beside a reload of a page without one, on 10 Mbit/s;
//   - a second visit, served by the service worker (the bytes sent for it:
//     the site's files, and apart from them the page's check for a new
//     version, the worker's script answered 304 Not Modified when there is
//     none);
//   - the processor use of the browser while the game waits for gravity
//     with no input.
// Prints "navigation_ms MEDIAN (ALL...)", "visit LINK DEVICE PAINT TITLE
// CANVAS PLAYABLE BYTES (TITLE...)" (medians of 3 visits, in ms, the visits'
// titles after them), "reload FIRST PLAIN (FIRST... / PLAIN...)",
// "second_visit FILE-BYTES CHECK-BYTES REQUESTS" and "cpu_percent PAGE
// SECONDS (EACH PROCESS KIND...)": the page's own process (the renderer)
// and, for the conditions, each kind of the browser's processes.
//
// The moments are taken inside the page: the paints from the browser's
// paint and largest-paint entries (the title picture is the page's largest
// paint), the canvas's from a look at sample pixels of the client area
// after each put of pixels on it.
import fs from 'node:fs';
import { start, openPage, until, picture, differences, oInWell, Client, PlayHoles } from '../tests/web/harness.mjs';

// Sample points of the client area with their colour in `pic`, outside
// `holes`.
function samplesOf(pic, holes = []) {
  const out = [];
  for (let i = 0; out.length < 2000; i++) {
    const x = (i * 7919) % Client.width, y = (i * 104729) % Client.height;
    if (holes.some((h) => x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height)) continue;
    out.push([x, y, pic.at(x, y)]);
  }
  return out;
}
const title = picture('title');
const samples = { title: samplesOf(title), backdrop: samplesOf(picture('backdrop'), PlayHoles) };

// In the page: window.__at, the moments (ms since the navigation started)
// of the first paint, the title picture's paint, the program's title on
// the canvas and its backdrop there.
function watch(samples) {
  const at = window.__at = {};
  const mark = (name, t) => { if (at[name] === undefined) at[name] = t; };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') mark('paint', e.startTime);
  }).observe({ type: 'paint', buffered: true });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.element && e.element.id === 'preview') mark('picture', e.startTime);
  }).observe({ type: 'largest-contentful-paint', buffered: true });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (at.playable !== undefined) return;
    const c = this.canvas, k = Math.round(c.width / 634), bar = c.height / k - 448;
    if (!k || bar < 0) return;
    const d = this.getImageData(0, 0, c.width, c.height).data;
    const shows = (list) => list.every(([x, y, rgb]) => {
      const i = ((bar + y) * k * c.width + x * k) * 4;
      return (d[i] << 16 | d[i + 1] << 8 | d[i + 2]) === rgb;
    });
    const now = performance.now();
    if (at.canvas === undefined && shows(samples.title)) mark('canvas', now);
    else if (at.canvas !== undefined && shows(samples.backdrop)) mark('playable', now);
  };
}

const Links = {
  '10Mbit': { latency: 100, down: 10e6, up: 10e6, cpu: 1 },
  slow: { latency: 150, down: 1.6e6, up: 750e3, cpu: 4 },
};
const Devices = {
  desktop: { viewport: { width: 1300, height: 1000 } },
  phone: { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, hasTouch: true, isMobile: true },
};

// A browser context with `link` emulated on its pages.
async function onLink(env, device, link, options = {}) {
  const context = await env.browser.newContext({ ...Devices[device], ...options });
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Network.enable');
  const l = Links[link];
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: l.latency, downloadThroughput: l.down / 8, uploadThroughput: l.up / 8,
  });
  if (l.cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: l.cpu });
  await tab.addInitScript(watch, samples);
  return { context, tab };
}

const Limit = 300000;
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const untilMark = (tab, what) => tab.waitForFunction((w) => window.__at && window.__at[w] !== undefined, what,
                                                  { timeout: Limit, polling: 20 });

// User and system time of the processes started by this one (the browser's),
// in clock ticks.
function browserTicks(rootPid) {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch { /* gone */ }
  }
  const byType = {};
  for (const [pid, p] of parents) {
    if (pid === rootPid) continue;
    for (let q = pid; q > 1; q = parents.get(q)?.ppid ?? 0) {
      if (q !== rootPid) continue;
      let type = 'browser';
      try {
        const m = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
        if (m) type = m[1];
      } catch { /* gone */ }
      byType[type] = (byType[type] || 0) + p.ticks;
      break;
    }
  }
  return byType;
}

const env = await start();
try {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const context = await env.browser.newContext(Devices.desktop);
    const tab = await context.newPage();
    await tab.addInitScript(watch, samples);
    await tab.goto(env.url);
    await untilMark(tab, 'canvas');
    times.push(await tab.evaluate(() => window.__at.canvas));
    await context.close();
  }
  console.log(`navigation_ms ${median(times).toFixed(0)} (${times.map((t) => t.toFixed(0)).join(' ')})`);

  // First visits on the emulated links, with nothing kept from before.
  for (const link of Object.keys(Links)) {
    for (const device of Object.keys(Devices)) {
      const visits = [];
      for (let i = 0; i < 3; i++) {
        const { context, tab } = await onLink(env, device, link, { serviceWorkers: 'block' });
        await tab.goto(env.url);
        await untilMark(tab, 'playable');
        // The bytes of what had come whole when the title showed.
        const visit = await tab.evaluate(() => {
          const at = window.__at, title = Math.min(at.picture ?? Infinity, at.canvas);
          const bytes = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
            .filter((e) => e.responseEnd <= title).reduce((n, e) => n + e.transferSize, 0);
          return { bytes, paint: at.paint, title, canvas: at.canvas, playable: at.playable };
        });
        visits.push(visit);
        await context.close();
      }
      const m = (key) => median(visits.map((v) => v[key])).toFixed(0);
      console.log(`visit ${link} ${device} ${m('paint')} ${m('title')} ${m('canvas')} ${m('playable')} ${m('bytes')} ` +
                  `(${visits.map((v) => v.title.toFixed(0)).join(' ')})`);
    }
  }

  // The first reload right after a first visit, once the service worker
  // serves the page, beside a reload of a page that has none (its files from
  // the browser's own cache).
  const reloads = { first: [], plain: [] };
  for (let i = 0; i < 3; i++) {
    for (const kind of ['first', 'plain']) {
      const { context, tab } = await onLink(env, 'desktop', '10Mbit', { serviceWorkers: kind === 'plain' ? 'block' : 'allow' });
      await tab.goto(env.url);
      await untilMark(tab, 'canvas');
      if (kind === 'first') {
        await tab.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
          if (navigator.serviceWorker.controller) resolve();
          else navigator.serviceWorker.addEventListener('controllerchange', resolve);
        })));
      }
      await tab.reload();
      await untilMark(tab, 'canvas');
      reloads[kind].push(await tab.evaluate(() => window.__at.canvas));
      await context.close();
    }
  }
  const each = (list) => list.map((t) => t.toFixed(0)).join(' ');
  console.log(`reload ${median(reloads.first).toFixed(0)} ${median(reloads.plain).toFixed(0)} ` +
              `(${each(reloads.first)} / ${each(reloads.plain)})`);

  // A second visit once the service worker keeps the site: what the server
  // still sends, up to the title and the end of the page's check for a new
  // version (which the page makes before the program starts, or gives up
  // waiting for).
  {
    const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 } });
    const first = await context.newPage();
    await first.goto(env.url);
    await until(first, 'the title', (s) => differences(s, title) === 0);
    await first.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
      if (navigator.serviceWorker.controller) resolve();
      else navigator.serviceWorker.addEventListener('controllerchange', resolve);
    })));
    await first.close();
    const asked = env.requests.length;
    const isCheck = (r) => new URL(r.url, env.url).pathname.endsWith('/sw.js');
    const tab = await context.newPage();
    await tab.goto(env.url);
    await until(tab, 'the title on the second visit', (s) => differences(s, title) === 0);
    for (const end = Date.now() + 60000; !env.requests.slice(asked).some(isCheck) && Date.now() < end;)
      await new Promise((resolve) => setTimeout(resolve, 50));
    const requests = env.requests.slice(asked);
    const sum = (list) => list.reduce((n, r) => n + r.bytes, 0);
    console.log(`second_visit ${sum(requests.filter((r) => !isCheck(r)))} ${sum(requests.filter(isCheck))} ` +
                `${requests.map((r) => `${r.url}:${r.status}`).join(',') || 'none'}`);
    await context.close();
  }

  // After the title the game waits for gravity; nothing is pressed.
  const tab = await openPage(env);
  await until(tab, 'the first O', (s) => oInWell(s));
  const pid = process.pid;
  const hz = Number(process.env.CLK_TCK) || 100;
  const seconds = 20;
  const t0 = process.hrtime.bigint(), c0 = browserTicks(pid);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const t1 = process.hrtime.bigint(), c1 = browserTicks(pid);
  const wall = Number(t1 - t0) / 1e9;
  const share = (type) => (100 * ((c1[type] || 0) - (c0[type] || 0)) / hz / wall).toFixed(2);
  const all = Object.keys(c1).map((t) => `${t} ${share(t)}`).join(', ');
  console.log(`cpu_percent ${share('renderer')} ${wall.toFixed(1)} (${all})`);
} finally {
  await env.close();
}
