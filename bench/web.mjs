// web.mjs - the page's figures for bench/run, in headless Chromium against
// the local server: navigation to the title on the canvas; a first visit on
// Chromium's emulation of a 10 Mbit/s link with 100 ms round trips (the
// bytes the server sent before the title, and the time to it); a second
// visit, served by the service worker (the bytes sent for it: the site's
// files, and apart from them the page's check for a new version, the
// worker's script answered 304 Not Modified when there is none); and the
// processor use of the browser while the game waits for gravity with no
// input. Prints "navigation_ms MEDIAN (ALL...)", "first_visit BYTES MS
// (MS...)", "second_visit FILE-BYTES CHECK-BYTES REQUESTS" and "cpu_percent
// PAGE SECONDS (EACH PROCESS KIND...)": the page's own process (the
// renderer) and, for the conditions, each kind of the browser's processes.
//
// The moment the title is on the canvas is taken inside the page: each put
// of pixels on the canvas is followed by a look at sample pixels of the
// client area, and the first time they all are the title's, the time since
// the navigation started is kept.
import fs from 'node:fs';
import { start, openPage, until, picture, differences, oInWell, Client } from '../tests/web/harness.mjs';

const title = picture('title');
const samples = [];
for (let i = 0; i < 2000; i++) {
  const x = (i * 7919) % Client.width, y = (i * 104729) % Client.height;
  samples.push([x, y, title.at(x, y)]);
}

function watchForTitle(samples) {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.__titleAt !== undefined) return;
    const c = this.canvas, k = Math.round(c.width / 634), bar = c.height / k - 448;
    const d = this.getImageData(0, 0, c.width, c.height).data;
    for (const [x, y, rgb] of samples) {
      const at = ((bar + y) * k * c.width + x * k) * 4;
      if ((d[at] << 16 | d[at + 1] << 8 | d[at + 2]) !== rgb) return;
    }
    window.__titleAt = performance.now();
  };
}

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
    const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 } });
    const tab = await context.newPage();
    await tab.addInitScript(watchForTitle, samples);
    await tab.goto(env.url);
    await tab.waitForFunction(() => window.__titleAt !== undefined, null, { timeout: 60000, polling: 50 });
    times.push(await tab.evaluate(() => window.__titleAt));
    await context.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`navigation_ms ${sorted[2].toFixed(0)} (${times.map((t) => t.toFixed(0)).join(' ')})`);

  // First visits on the emulated link, with nothing kept from before.
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 }, serviceWorkers: 'block' });
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 100, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
    });
    await tab.addInitScript(watchForTitle, samples);
    const before = env.sent();
    await tab.goto(env.url);
    await tab.waitForFunction(() => window.__titleAt !== undefined, null, { timeout: 300000, polling: 50 });
    firsts.push({ bytes: env.sent() - before, ms: await tab.evaluate(() => window.__titleAt) });
    await context.close();
  }
  const byTime = [...firsts].sort((a, b) => a.ms - b.ms);
  console.log(`first_visit ${byTime[1].bytes} ${byTime[1].ms.toFixed(0)} (${firsts.map((f) => f.ms.toFixed(0)).join(' ')})`);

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
