// tour.mjs - plays the web version in headless Chromium and takes pictures of
// the page along the way: the title, the backdrop with the first piece, two
// rows cleared, the Game menu open, the About screen, the name entry and the
// high-score table. For looking at the page as a player sees it, and for the
// README's picture (docs/web.png is tour's cleared.png, trimmed to the
// canvas: convert cleared.png -trim +repage docs/web.png).
//
// Usage: node tools/web/tour.mjs FOLDER   (the web build must exist)
// The page's calendar is fixed at a moment whose game starts with five O
// pieces, which the tour sets side by side.
import fs from 'node:fs';
import path from 'node:path';
import {
  start, openPage, until, untilFrame, grab, picture, differences, inkBox, canvasPoint, playToTheName,
} from '../../tests/web/harness.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node tour.mjs FOLDER');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const env = await start();
const context = await env.browser.newContext({ viewport: { width: 1300, height: 1000 } });
const tab = await context.newPage();
tab.errors = [];
tab.on('pageerror', (e) => tab.errors.push(e.message));
tab.on('console', (m) => { if (m.type() === 'error') tab.errors.push(m.text()); });
await tab.clock.setFixedTime(new Date(1000000113 * 1000));
await tab.goto(env.url);
const shoot = async (name) => {
  await tab.screenshot({ path: path.join(out, `${name}.png`) });
  console.log(`${name}.png`);
};

// The falling piece: what is not white in the well above its bottom rows.
const Top = { x: 218, y: 1, width: 200, height: 300 };
const Bottom = { x: 218, y: 360, width: 200, height: 41 };
const click = async (x, y) => { const p = await canvasPoint(tab, x, y, true); await tab.mouse.click(p.x, p.y); };

await until(tab, 'the title', (s) => differences(s, picture('title')) === 0);
await shoot('title');
await until(tab, 'the first piece', (s) => inkBox(s, Top));
await shoot('backdrop');

// Five O pieces side by side on the floor: two rows.
for (let i = 0; i < 5; i++) {
  const o = await until(tab, `O number ${i + 1}`, (s) => { const b = inkBox(s, Top); return b && b.width === 40 && b; });
  const steps = (40 * i - o.x) / 20;
  for (let n = 0; n < Math.abs(steps); n++) await tab.keyboard.press(steps > 0 ? 'ArrowRight' : 'ArrowLeft');
  await until(tab, `O number ${i + 1} in its place`, (s) => { const b = inkBox(s, Top); return b && b.x === 40 * i; });
  await tab.keyboard.press('Space');
  await until(tab, `O number ${i + 1} down`, (s) => { const b = inkBox(s, Top); return !b || b.y > 200 || b.x !== 40 * i; });
}
await until(tab, 'the two rows cleared', (s) => !inkBox(s, Bottom) && inkBox(s, Top));
await shoot('cleared');

await click(12, 10);
await untilFrame(tab, 'the Game menu', 3, 10, 0x000080);
await shoot('menu');
// Escape closes the popup, a second one leaves the bar.
await tab.keyboard.press('Escape');
await tab.keyboard.press('Escape');
await untilFrame(tab, 'the menu closed', 3, 10, 0xC0C0C0);

// Help > About: the About screen waits for a click.
await click(62, 10);
await untilFrame(tab, 'the Help menu', 50, 10, 0x000080);
const before = await grab(tab);
await click(70, 20 + 3 + 9);
await until(tab, 'the About screen', (s) => differences(s, before) > 5000);
await tab.waitForTimeout(500);
await shoot('about');
await click(300, 220);

// Every piece dropped as it comes, until the name is asked for.
await playToTheName(tab, undefined, 150);
await tab.keyboard.down('Shift');
await tab.keyboard.press('KeyT');
await tab.keyboard.up('Shift');
await tab.keyboard.type('our');
await shoot('name');
await tab.keyboard.press('Enter');
const field = picture('namefield');
await until(tab, 'the table', (s) => differences(s, field, 222, 133) > field.width * field.height / 2);
await tab.waitForTimeout(300);
await shoot('table');
if (tab.errors.length) console.log(`page errors: ${tab.errors.join('; ')}`);
await env.close();
