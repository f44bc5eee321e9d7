// Times the stress level's frames (1,000 guys in flight) natively and in headless Chromium's wasm, one run
// after the other on this machine, and prints both and their ratio.
//   node web/bench/run.mjs <native binary> <wasm folder> <node_modules folder>
import {execFileSync} from 'node:child_process';
import {writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';

import {launchChromium, startServer} from '../test/harness.mjs';

const [native, wasmDir, modulesDir] = process.argv.slice(2).map((p) => resolve(p));

const lastJson = (text) => JSON.parse(text.trim().split('\n').filter((l) => l.startsWith('{')).pop());
const nativeResult = lastJson(execFileSync(native, {encoding: 'utf8'}));
if (nativeResult.error) throw new Error('native: ' + nativeResult.error);

writeFileSync(join(wasmDir, 'index.html'), `<!doctype html><meta charset="utf-8"><title>stress frames</title>
<script>var Module = {print: (t) => console.log(t), printErr: (t) => console.warn(t)};</script>
<script src="stress-frames.js"></script>\n`);
const server = await startServer(wasmDir);
const chromium = await launchChromium(modulesDir);
let wasmResult;
try {
  const page = await chromium.browser.newPage();
  const line = new Promise((ok) => page.on('console', (m) => {
    if (m.text().startsWith('{')) ok(m.text());
  }));
  await page.goto(server.url, {waitUntil: 'load'});
  wasmResult = JSON.parse(await line);
} finally {
  await chromium.close();
  server.stop();
}
if (wasmResult.error) throw new Error('wasm: ' + wasmResult.error);

const row = (name, r) => `  ${name.padEnd(8)} ${r.meanMs.toFixed(3).padStart(8)} ${r.medianMs.toFixed(3).padStart(8)}   ${r.frames} frames`;
console.log(`Stress level, ${nativeResult.guys} guys in flight, ms per frame (logic, physics, draw list):`);
console.log('               mean   median');
console.log(row('native', nativeResult));
console.log(row('wasm', wasmResult));
console.log(`  wasm / native: ${(wasmResult.meanMs / nativeResult.meanMs).toFixed(2)}x mean, ` +
            `${(wasmResult.medianMs / nativeResult.medianMs).toFixed(2)}x median (goal: within 1.25x)`);
