// outside_fonts.mjs SITE PAGE SHOT: the page PAGE of SITE, served locally
// and opened in Chromium, shows the client area of the native snapshot SHOT:
// every pixel within 2 levels of each colour (a few edge pixels of some
// glyphs come out one level apart between the system's FreeType and the one
// built for WebAssembly; a face that falls back to another, or a bold or
// italic faked, moves whole strokes). Every face it asked for came from its
// fonts/ folder, and its inline script ran (the program started, with no
// error on the page).
import { start, openPage, until, readBmp } from '../web/harness.mjs';

// Pixels of `shot` that differ from `pic` by more than `slack` in a colour.
function farFrom(shot, pic, slack) {
  let n = 0;
  for (let i = 0; i < pic.px.length; i++) {
    const a = shot.px[i], b = pic.px[i];
    for (const k of [0, 8, 16])
      if (Math.abs(((a >> k) & 0xFF) - ((b >> k) & 0xFF)) > slack) { n++; break; }
  }
  return n;
}

const [site, page, shotFile] = process.argv.slice(2);
const native = readBmp(shotFile);
const client = { width: native.width, height: native.height };
const env = await start(site);
let status = 0;
try {
  const tab = await openPage(env, { page });
  let least = Infinity;
  try {
    await until(tab, 'the 18 fonts as the native program draws them', (s) => {
      least = Math.min(least, farFrom(s, native, 2));
      return least === 0;
    }, 120000, client);
  } catch (err) {
    throw new Error(`${err.message} (at best ${least} pixels differ)`);
  }
  const faces = env.requests.filter((r) => r.url.startsWith('/fonts/'));
  const missing = faces.filter((r) => r.status !== 200).map((r) => `${r.url} ${r.status}`);
  if (faces.length === 0) throw new Error('no face was fetched from fonts/');
  if (missing.length) throw new Error(`faces not had: ${missing.join(', ')}`);
  if (tab.errors.length) throw new Error(tab.errors.join('\n'));
  console.log(`the page drew the 18 fonts as native does, with ${faces.length} faces from fonts/`);
} catch (err) {
  console.error(`FAIL: ${err.message}`);
  status = 1;
} finally {
  await env.close();
}
process.exit(status);
