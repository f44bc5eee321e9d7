// The built page in headless Chromium, played by touch: it loads and draws level 1, a tap starts the level,
// a held finger fires until level 1 is won, a reload finds level 2 stored, and a hidden page stops game time.
// Then the loading cases, each in a fresh browser profile behind a gate that can fail or hold the downloads:
// a browser without WebGL2 gets the message, a failed download its message and a retry that works, the bar
// follows the bytes downloaded, and once loaded the service worker serves the game with no network.
// State is read through the page's topple.report() (the headless runs' report). A screenshot of each step
// goes to the output folder.
//   node web/test/browser-test.mjs <page folder> <node_modules folder> <screenshot folder>
import {mkdirSync, statSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {inflateSync} from 'node:zlib';

import {startGate} from './gate.mjs';
import {launchChromium, startServer} from './harness.mjs';

const [pageDir, modulesDir, shotsDir] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(shotsDir, {recursive: true});

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || detail === undefined ? '' : ': ' + detail}`);
  if (!ok) failures++;
  return ok;
}

// Waits for the page's report to satisfy `test`, polling; the last report for the message otherwise.
async function waitForReport(page, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let report = null;
  while (Date.now() < end) {
    report = await page.evaluate(() => window.topple && window.topple.report());
    if (report && test(report)) return report;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what}: not within ${seconds} s; last report: ${JSON.stringify(summary(report))}`);
}
const summary = (r) => r && {scene: r.scene, gameState: r.gameState, currentLevel: r.currentLevel,
                             gameSeconds: r.gameSeconds, paused: r.paused, texts: r.texts, prefs: r.preferences,
                             errors: (r.log || []).filter((l) => l.level !== 'info').slice(0, 5)};

// Decodes the 8-bit, non-interlaced RGB(A) PNGs the browser's screenshots are.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString('ascii', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = {2: 3, 6: 4}[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      px[y * stride + x] = (line[x] + pred) & 255;
    }
  }
  return {width, height, channels, px};
}

// A drawn frame has many colours and no colour covering nearly all of it.
function frameLooksDrawn(png) {
  const {width, height, channels, px} = decodePng(png);
  const counts = new Map();
  let samples = 0;
  for (let y = 0; y < height; y += 7) {
    for (let x = 0; x < width; x += 7) {
      const i = (y * width + x) * channels;
      const key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3;
      counts.set(key, (counts.get(key) || 0) + 1);
      samples++;
    }
  }
  const top = Math.max(...counts.values());
  return {ok: counts.size >= 30 && top / samples < 0.6, colours: counts.size, topShare: (top / samples).toFixed(2)};
}

async function shot(page, name) {
  const png = Buffer.from(await page.screenshot({type: 'png'}));
  writeFileSync(join(shotsDir, name), png);
  return png;
}

// ---- the loading cases ----
// The page's loading screen as a player sees it: whether it covers the canvas, its text, the bar and the button.
const loadingScreen = (page) => page.evaluate(() => {
  const shown = (el) => !!el && getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
  const overlay = document.getElementById('overlay');
  const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
  return {covers: shown(overlay) && overlay.contains(top), message: document.getElementById('message').textContent,
          bar: shown(document.getElementById('bar')), fill: document.getElementById('fill').style.width,
          retry: shown(document.getElementById('retry'))};
});
const gameFiles = ['topple.js', 'topple.wasm', 'topple.data'];
const fileSize = (name) => statSync(join(pageDir, name)).size;

// Runs `body(page, gate)` in a browser context of its own (no service worker, cache or storage from another
// case) behind a gate of its own; a failure is reported and the next case still runs.
async function loadingCase(what, body) {
  const context = await browser.createBrowserContext();
  const gate = await startGate(url);
  const page = await context.newPage();
  page.on('console', (m) => logs.push(`[${what}] ${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => logs.push(`[${what}] page error: ${e.message}`));
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const start = Date.now();
  try {
    await body(page, gate);
  } catch (e) {
    check(false, what, e.message);
  } finally {
    await context.close();
    gate.stop();
    console.log(`     (${what}: ${((Date.now() - start) / 1000).toFixed(1)} s)`);
  }
}

async function loadingCases() {
  await loadingCase('no WebGL2', async (page, gate) => {
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return String(type).toLowerCase() === 'webgl2' ? null : get.call(this, type, ...rest);
      };
    });
    await page.goto(gate.url, {waitUntil: 'load'});
    await page.waitForFunction(() => /WebGL2/.test(document.getElementById('message').textContent), {timeout: 30000});
    const screen = await loadingScreen(page);
    await shot(page, '5-no-webgl2.png');
    check(screen.covers && /no WebGL2/.test(screen.message) && !screen.retry && !screen.bar,
          'without WebGL2 the page says so, over the canvas, with no retry', JSON.stringify(screen));
    // The page knows before it downloads the game: a phone's data is not spent on a game that cannot run.
    const fetched = gate.requests.filter((p) => gameFiles.includes(p.slice(1)));
    check(fetched.length === 0, 'without WebGL2 the game is not downloaded', fetched.join(' '));
  });

  // A download that fails with an error status, and one whose connection drops.
  for (const [file, how] of [['topple.data', 'status'], ['topple.wasm', 'drop']]) {
    await loadingCase(`${file} fails (${how})`, async (page, gate) => {
      gate.fail('/' + file, how);
      await page.goto(gate.url, {waitUntil: 'load'});
      await page.waitForFunction(() => getComputedStyle(document.getElementById('retry')).display !== 'none',
                                 {timeout: 30000});
      const screen = await loadingScreen(page);
      await shot(page, `6-failed-${file}.png`);
      check(screen.covers && /could not be downloaded/.test(screen.message) && screen.retry,
            `a failed download of ${file} (${how}) shows the message and a retry`, JSON.stringify(screen));
      gate.fail('/' + file, null);
      await page.tap('#retry');
      const report = await waitForReport(page, (r) => (r.texts || []).includes('LEVEL 1'), 60,
                                         `retrying after ${file} failed`);
      const after = await loadingScreen(page);
      check(report.currentLevel === 1 && !after.covers, `retry with the network back loads the game (${file}, ${how})`,
            JSON.stringify(after));
    });
  }

  await loadingCase('progress bar', async (page, gate) => {
    // The wasm is held after 1 MB, then 2 MB, while the other files arrive whole: the bar shows exactly the
    // share of the bytes downloaded.
    const total = gameFiles.reduce((sum, f) => sum + fileSize(f), 0);
    const others = total - fileSize('topple.wasm');
    // The page writes the width to a tenth of a percent (and the browser drops a trailing ".0").
    const expect = (wasmBytes) => (100 * (others + wasmBytes) / total).toFixed(1) + '%';
    gate.hold('/topple.wasm', 1000000);
    await page.goto(gate.url, {waitUntil: 'load'});
    const fillIs = (width) => page.waitForFunction(
      (w) => Math.abs(parseFloat(document.getElementById('fill').style.width) - parseFloat(w)) < 0.01, {timeout: 30000}, width)
      .catch(async () => { throw new Error(`the bar never read ${width}: ${JSON.stringify(await loadingScreen(page))}`); });
    await fillIs(expect(1000000));
    const first = await loadingScreen(page);
    await shot(page, '7-progress.png');
    check(first.covers && first.bar && !first.retry, `the bar shows while the files download (${first.fill})`,
          JSON.stringify(first));
    gate.send('/topple.wasm', 2000000);
    await fillIs(expect(2000000));
    check(true, `the bar advances with the download (${first.fill} -> ${expect(2000000)})`);
    gate.send('/topple.wasm');
    await waitForReport(page, (r) => (r.texts || []).includes('LEVEL 1'), 60, 'the game after a slow download');
    check(!(await loadingScreen(page)).covers, 'the loading screen goes once the game draws');
  });

  await loadingCase('offline', async (page, gate) => {
    await page.goto(gate.url, {waitUntil: 'load'});
    await waitForReport(page, (r) => (r.texts || []).includes('LEVEL 1'), 60, 'the first visit');
    // The service worker has cached the files once it controls the page (it installs only on a full cache).
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, {timeout: 30000});
    const online = gate.requests.slice();
    // The service worker fills its cache after the page has downloaded the game, so a revalidation (not
    // modified) is all it costs: a first visit downloads each file once.
    for (const f of gameFiles) {
      const whole = gate.answers.filter(([p, status]) => p === '/' + f && status === 200).length;
      check(whole === 1, `the first visit downloads ${f} once`, `${whole} whole answers`);
    }
    // No network at all: the gate drops every connection and the browser is offline.
    gate.setOffline(true);
    await page.setOfflineMode(true);
    const answered = new Map();
    page.on('response', (r) => answered.set(new URL(r.url()).pathname, r.fromServiceWorker()));
    await page.reload({waitUntil: 'load'});
    const report = await waitForReport(page, (r) => (r.texts || []).includes('LEVEL 1'), 60, 'the offline reload');
    await shot(page, '8-offline.png');
    check(report.currentLevel === 1, 'offline, the reloaded page plays level 1', report.currentLevel);
    const fromWorker = ['/', ...gameFiles.map((f) => '/' + f)].map((p) => [p, answered.get(p)]);
    check(fromWorker.every(([, sw]) => sw === true), 'offline, the service worker answers the page and the game files',
          JSON.stringify(fromWorker));
    check(gate.requests.length === online.length, 'offline, nothing reaches the network',
          gate.requests.slice(online.length).join(' '));
  });
}

// ---- the server and the browser ----
const server = await startServer(pageDir);
const url = server.url;
const chromium = await launchChromium(modulesDir, ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio']);
const browser = chromium.browser;
const logs = [];
try {
  const page = await browser.newPage();
  page.on('console', (m) => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});

  // 1. Loads and draws level 1.
  const loadStart = Date.now();
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.topple && window.topple.firstFrameMs !== null, {timeout: 90000});
  const firstFrameMs = await page.evaluate(() => window.topple.firstFrameMs);
  let report = await waitForReport(page, (r) => r.gameState === 'READY' && (r.texts || []).includes('LEVEL 1'), 30,
                                   'level 1 ready with its HUD');
  check(report.currentLevel === 1, 'level 1 is loaded', report.currentLevel);
  const drawn = frameLooksDrawn(await shot(page, '1-level-1.png'));
  check(drawn.ok, 'the first frame is drawn, not blank', JSON.stringify(drawn));
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
  });
  check(size.w === 720 && size.h === 1280, 'the canvas draws at the device pixel ratio', JSON.stringify(size));

  // 2. A tap starts the level.
  await page.touchscreen.tap(180, 400);
  report = await waitForReport(page, (r) => r.gameState === 'INGAME', 20, 'a tap starts the level');
  check(true, 'a tap starts the level');

  // 3. A held finger fires until level 1 is won.
  await page.touchscreen.touchStart(180, 400);
  report = await waitForReport(page, (r) => r.gameState === 'WIN', 150, 'holding wins level 1');
  await page.touchscreen.touchEnd();
  check(report.guysFired > 0, 'the held finger fired guys', report.guysFired);
  check((report.analytics || []).some((a) => a.event === 'game_finished' && a.completed), 'the win is reported',
        JSON.stringify(report.analytics));
  await shot(page, '2-level-1-won.png');

  // The win is stored and synced to the browser's storage before the reload.
  await waitForReport(page, (r) => r.preferences && r.preferences.level === 2, 20, 'level 2 is stored');
  await page.waitForFunction(() => {
    const s = window.topple.storage();
    return s && s.syncs > 0 && !s.syncing && !s.queued && !s.error;
  }, {timeout: 20000});

  // 4. After a reload the stored level is 2, and the HUD says so.
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.topple && window.topple.firstFrameMs !== null, {timeout: 90000});
  report = await waitForReport(page, (r) => (r.texts || []).includes('LEVEL 2'), 30, 'the HUD reads LEVEL 2 after a reload');
  check(report.currentLevel === 2, 'the reloaded page plays level 2', report.currentLevel);
  await shot(page, '3-reloaded-level-2.png');

  // 5. A hidden page stops game time, and resumes without a jump.
  await page.evaluate(() => {
    window.visibilityLog = [];
    document.addEventListener('visibilitychange', () => window.visibilityLog.push([document.visibilityState, performance.now()]));
  });
  const before = await page.evaluate(() => ({g: window.topple.report().gameSeconds, t: performance.now()}));
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 10000});
  const hiddenA = await page.evaluate(() => window.topple.report());
  await new Promise((r) => setTimeout(r, 1500));
  const hiddenB = await page.evaluate(() => window.topple.report());
  check(hiddenA.gameSeconds === hiddenB.gameSeconds, 'no game time passes while the page is hidden',
        `${hiddenA.gameSeconds} -> ${hiddenB.gameSeconds}`);
  check(hiddenB.paused === true, 'the hidden game reports itself paused', hiddenB.paused);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 10000});
  // A few frames after it is shown again.
  await page.evaluate(() => new Promise((ok) => {
    let n = 0;
    const step = () => (++n >= 5 ? ok() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }));
  const after = await page.evaluate(() => ({r: window.topple.report(), t: performance.now(), log: window.visibilityLog}));
  const hide = after.log.find((e) => e[0] === 'hidden'), show = after.log.find((e) => e[0] === 'visible');
  const visibleSeconds = ((hide ? hide[1] : after.t) - before.t + (after.t - (show ? show[1] : after.t))) / 1000;
  const advanced = after.r.gameSeconds - before.g;
  check(after.r.paused === false && advanced > 0, 'the game runs again once the page is shown', JSON.stringify(summary(after.r)));
  // A resume that counted the hidden time would add up to the longest frame step (a third of a second).
  check(advanced <= visibleSeconds + 0.15, 'no time jump on resuming',
        `${advanced.toFixed(3)} s of game time in ${visibleSeconds.toFixed(3)} s visible`);
  await shot(page, '4-resumed.png');

  console.log(`load to first frame: ${Math.round(firstFrameMs)} ms after navigation start (${Date.now() - loadStart} ms for the whole test so far)`);
  writeFileSync(join(shotsDir, 'timing.json'), JSON.stringify({firstFrameMs: Math.round(firstFrameMs)}) + '\n');
  await page.close(); // its game would draw on beside the cases below, on the same cores
} catch (e) {
  check(false, 'browser test', e.message);
}
try {
  await loadingCases();
} catch (e) {
  check(false, 'loading cases', e.message);
} finally {
  if (failures) console.log('page console:\n  ' + logs.slice(-40).join('\n  '));
  await chromium.close();
  server.stop();
}
process.exit(failures ? 1 : 0);
