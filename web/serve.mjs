// Serves the built page: `node web/serve.mjs [folder] [port]`, on 127.0.0.1 unless HOST says otherwise
// (HOST=0.0.0.0 to reach it from a phone on the same network); ISOLATED=1 makes pages cross-origin isolated. Only regular files inside the folder are
// served, compressed with gzip when the browser takes it, never cached by the browser over a newer build.
import {createReadStream, realpathSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {networkInterfaces} from 'node:os';
import {extname, join, sep} from 'node:path';
import {createGzip} from 'node:zlib';

const root = realpathSync(process.argv[2] || 'build/web');
const port = Number(process.argv[3] || process.env.PORT || 8080);
const host = process.env.HOST || '127.0.0.1';
const isolated = process.env.ISOLATED === '1';
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The file a request names, or null: a path outside the folder (after symlinks), or not a regular file.
function resolve(urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  if (name.includes('\0')) return null;
  try {
    const real = realpathSync(join(root, name));
    if (real !== root && !real.startsWith(root + sep)) return null;
    return statSync(real).isFile() ? real : null;
  } catch {
    return null;
  }
}

const server = createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const file = resolve(new URL(req.url, 'http://x').pathname);
  if (!file) {
    res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  // The browser asks again each time (no-cache) and a file it already holds costs a "not modified": the
  // service worker's first fill comes straight after the page's own download of the same files.
  const stat = statSync(file);
  const tag = `W/"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
  const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                   'ETag': tag, 'Vary': 'Accept-Encoding'};
  // A cross-origin isolated page gets the browser's fine clock (the frame timing asks for it).
  if (isolated) Object.assign(headers, {'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp'});
  if ((req.headers['if-none-match'] || '').split(',').some((t) => t.trim() === tag)) {
    res.writeHead(304, headers).end();
    return;
  }
  const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && extname(file) !== '.png';
  if (gzip) headers['Content-Encoding'] = 'gzip';
  else headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  const stream = createReadStream(file);
  stream.on('error', () => res.destroy());
  (gzip ? stream.pipe(createGzip({level: 6})) : stream).pipe(res);
});

server.listen(port, host, () => {
  const actual = server.address().port;
  console.log(`Serving ${root} on http://${host}:${actual}/`);
  if (host === '127.0.0.1' || host === 'localhost') {
    console.log('For a phone on the same network: HOST=0.0.0.0 make serve, then open one of these on the phone:');
  } else {
    console.log('On a phone on the same network, open:');
  }
  for (const list of Object.values(networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) console.log(`  http://${a.address}:${actual}/`);
  }
  console.log('(offline play and installing need a secure origin: localhost, or HTTPS in front of this server)');
});
