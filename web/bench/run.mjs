// Times the stress level's frames (1,000 guys in flight) natively and in headless Chromium's wasm, and prints
// both and their ratio. The machine may be shared, so the two builds take turns over ROUNDS rounds (5 unless
// the environment says otherwise; the first of each round alternates), each round's ratio is taken from its
// own pair of runs, and the medians over the rounds are the figures. "best" is the mean over the frames of
// each frame's quickest time (every flight plays the same frames): over one run's flights in the rounds, and
// over all the runs of a build in the last line, the least disturbed measure on a busy machine. The page is
// cross-origin isolated so that the browser's clock is fine (otherwise it steps by 0.1 ms, a tenth of a
// frame).
//   node web/bench/run.mjs <native binary> <wasm folder> <node_modules folder>
import {execFileSync} from 'node:child_process';
import {writeFileSync} from 'node:fs';
import {loadavg} from 'node:os';
import {join, resolve} from 'node:path';

import {launchChromium, startServer} from '../test/harness.mjs';

const [native, wasmDir, modulesDir] = process.argv.slice(2).map((p) => resolve(p));
const rounds = Math.max(1, Number(process.env.ROUNDS || 5));

const lastJson = (text) => JSON.parse(text.trim().split('\n').filter((l) => l.startsWith('{')).pop());
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

function runNative() {
  const r = lastJson(execFileSync(native, {encoding: 'utf8', maxBuffer: 64 << 20}));
  if (r.error) throw new Error('native: ' + r.error);
  return r;
}

writeFileSync(join(wasmDir, 'index.html'), `<!doctype html><meta charset="utf-8"><title>stress frames</title>
<script>var Module = {print: (t) => console.log(t), printErr: (t) => console.warn(t)};</script>
<script src="stress-frames.js"></script>\n`);
const server = await startServer(wasmDir, {isolated: true});
const chromium = await launchChromium(modulesDir);

async function runWasm() {
  const page = await chromium.browser.newPage();
  try {
    const line = new Promise((ok) => page.on('console', (m) => {
      if (m.text().startsWith('{')) ok(m.text());
    }));
    await page.goto(server.url, {waitUntil: 'load'});
    if (!(await page.evaluate(() => window.crossOriginIsolated))) throw new Error('the timing page is not isolated');
    const r = JSON.parse(await line);
    if (r.error) throw new Error('wasm: ' + r.error);
    return r;
  } finally {
    await page.close();
  }
}

const runs = [];
console.log(`${rounds} rounds; load average at the start: ${load()}`);
try {
  for (let i = 0; i < rounds; ++i) {
    let n, w;
    if (i % 2 === 0) {
      n = runNative();
      w = await runWasm();
    } else {
      w = await runWasm();
      n = runNative();
    }
    if (n.frames !== w.frames || n.draws !== w.draws || n.bestFramesMs.length !== w.bestFramesMs.length) {
      throw new Error(`the builds timed different work: native ${n.frames} frames, ${n.draws} draws; ` +
                      `wasm ${w.frames} frames, ${w.draws} draws`);
    }
    runs.push({n, w});
    console.log(`  round ${i + 1}: native ${n.meanMs.toFixed(3)} ms, wasm ${w.meanMs.toFixed(3)} ms; wasm / native ` +
                `${(w.meanMs / n.meanMs).toFixed(2)}x mean, ${(w.medianMs / n.medianMs).toFixed(2)}x median, ` +
                `${(w.bestMs / n.bestMs).toFixed(2)}x best  (load ${load()})`);
  }
} finally {
  await chromium.close();
  server.stop();
}

const {n: first, w: firstWasm} = runs[0];
const figure = (key, what) => median(runs.map((r) => r[key][what])).toFixed(3).padStart(8);
const row = (name, key) => `  ${name.padEnd(8)} ${figure(key, 'meanMs')} ${figure(key, 'medianMs')} ` +
  `${figure(key, 'bestMs')}   ${runs[0][key].frames} frames`;
console.log(`Stress level, ${first.guys} guys in flight, ms per frame (logic, physics, draw list), ` +
            `median of ${rounds} rounds:`);
console.log('               mean   median     best');
console.log(row('native', 'n'));
console.log(row('wasm', 'w'));
const ratio = (what) => {
  const rs = runs.map((r) => r.w[what] / r.n[what]).sort((a, b) => a - b);
  return `${median(rs).toFixed(2)}x ${what.replace('Ms', '')} (${rs[0].toFixed(2)}-${rs[rs.length - 1].toFixed(2)})`;
};
console.log(`  wasm / native: ${ratio('meanMs')}, ${ratio('medianMs')}, ${ratio('bestMs')}`);
const bestOfAll = (key) => {
  const best = runs[0][key].bestFramesMs.map((_, i) => Math.min(...runs.map((r) => r[key].bestFramesMs[i])));
  return best.reduce((a, b) => a + b, 0) / best.length;
};
const [nativeBest, wasmBest] = [bestOfAll('n'), bestOfAll('w')];
console.log(`  each frame's quickest over all ${rounds} rounds: native ${nativeBest.toFixed(3)} ms, wasm ` +
            `${wasmBest.toFixed(3)} ms, wasm / native ${(wasmBest / nativeBest).toFixed(2)}x (goal: within 1.25x)`);
console.log(`  clock steps: native ${Math.round(first.clockStepMs * 1e6)} ns, wasm ${Math.round(firstWasm.clockStepMs * 1e6)} ns; ` +
            `${first.draws} draws a frame in both`);
