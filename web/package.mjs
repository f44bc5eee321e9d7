// Puts the page together in the build's output folder (beside topple.js/.wasm/.data): index.html with the
// download sizes, the service worker with this build's file list and cache name, the manifest and its icons.
// Then reports what a browser transfers (gzip) and fails above the budget.
//   node web/package.mjs build/web
import {createHash} from 'node:crypto';
import {copyFileSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateSync, gzipSync} from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2] || 'build/web';
const budget = 4 * 1024 * 1024;
const game = ['topple.js', 'topple.wasm', 'topple.data'];

for (const f of game) {
  if (!statSync(join(out, f), {throwIfNoEntry: false})?.isFile()) {
    console.error(`package: ${join(out, f)} is missing; build the target topple-web first`);
    process.exit(1);
  }
}

// ---- icons: a tower of blocks and a flying guy on the sky, drawn edge to edge (maskable) ----
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
  }
  return ~c >>> 0;
}
function png(size, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                       chunk('IDAT', deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}
function iconColour(u, v) { // u, v in 0..1, v down
  const box = (x0, y0, x1, y1) => u >= x0 && u <= x1 && v >= y0 && v <= y1;
  const disc = (cx, cy, r) => (u - cx) ** 2 + (v - cy) ** 2 <= r * r;
  if (disc(0.30, 0.30, 0.075)) return [255, 210, 63];                       // the guy's head
  if (disc(0.36, 0.40, 0.085)) return [255, 210, 63];                       // and body, flying
  const blocks = [[0.52, 0.70, 0.84, 0.84, [232, 80, 60]], [0.55, 0.56, 0.81, 0.70, [245, 130, 50]],
                  [0.58, 0.42, 0.78, 0.56, [232, 80, 60]], [0.61, 0.30, 0.75, 0.42, [245, 130, 50]]];
  for (const [x0, y0, x1, y1, c] of blocks) {
    if (box(x0, y0, x1, y1)) return box(x0 + 0.012, y0 + 0.012, x1 - 0.012, y1 - 0.012) ? c : [120, 40, 30];
  }
  if (v > 0.84) return [70, 160, 80];                                       // ground
  return [Math.round(58 + 60 * v), Math.round(143 + 50 * v), 214];         // sky
}
function icon(size) {
  const rgba = Buffer.alloc(size * size * 4);
  const s = 3; // samples per axis
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      for (let j = 0; j < s; ++j) {
        for (let i = 0; i < s; ++i) {
          const c = iconColour((x + (i + 0.5) / s) / size, (y + (j + 0.5) / s) / size);
          for (let k = 0; k < 3; ++k) sum[k] += c[k];
        }
      }
      const at = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) rgba[at + k] = Math.round(sum[k] / (s * s));
      rgba[at + 3] = 255;
    }
  }
  return png(size, rgba);
}
for (const size of [192, 512]) writeFileSync(join(out, `icon-${size}.png`), icon(size));

// ---- the page, its manifest and its service worker ----
const sizes = Object.fromEntries(game.map((f) => [f, statSync(join(out, f)).size]));
writeFileSync(join(out, 'index.html'),
              readFileSync(join(here, 'index.html'), 'utf8').replace('@FILES@', JSON.stringify(sizes)));
copyFileSync(join(here, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));
const cached = ['index.html', ...game, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const hash = createHash('sha256');
for (const f of cached) hash.update(readFileSync(join(out, f)));
writeFileSync(join(out, 'sw.js'), readFileSync(join(here, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 12))
  .replace('@FILE_LIST@', JSON.stringify(['./', ...cached])));

// ---- what a browser transfers ----
const report = {files: {}, totalBytes: 0, gzipBytes: 0, budgetBytes: budget};
for (const f of [...cached, 'sw.js']) {
  const data = readFileSync(join(out, f));
  const gz = gzipSync(data, {level: 9}).length;
  report.files[f] = {bytes: data.length, gzipBytes: gz};
  report.totalBytes += data.length;
  report.gzipBytes += gz;
}
writeFileSync(join(out, 'size.json'), JSON.stringify(report, null, 2) + '\n');
const mb = (n) => (n / 1024 / 1024).toFixed(2) + ' MB';
for (const [f, s] of Object.entries(report.files)) {
  console.log(`  ${f.padEnd(22)} ${String(s.bytes).padStart(9)} bytes  ${String(s.gzipBytes).padStart(9)} gzip`);
}
console.log(`Page transfer size: ${mb(report.gzipBytes)} gzip (${mb(report.totalBytes)} uncompressed), budget ${mb(budget)}`);
if (report.gzipBytes > budget) {
  console.error('package: the page is over its transfer budget');
  process.exit(1);
}
