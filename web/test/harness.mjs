// What the browser test and the frame timing share: our page server on a free port, and headless Chromium
// started for this machine (a fresh profile, no network of its own, no sandbox only when run as root).
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// Serves `folder` on 127.0.0.1; resolves to {url, stop}. `isolated` pages are cross-origin isolated.
export function startServer(folder, {isolated = false} = {}) {
  const env = {...process.env, ISOLATED: isolated ? '1' : '0'};
  delete env.HOST;
  const server = spawn(process.execPath, [join(here, '..', 'serve.mjs'), folder, '0'], {stdio: ['ignore', 'pipe', 'inherit'], env});
  return new Promise((ok, fail) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) ok({url: m[1], stop: () => server.kill()});
    });
    server.on('exit', (code) => fail(new Error(`the server ended (${code})`)));
  });
}

// Resolves to {browser, close}; `extraArgs` for the GPU and audio switches a caller needs.
export async function launchChromium(modulesDir, extraArgs = []) {
  const puppeteer = createRequire(join(modulesDir, 'package.json'))('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'topple-chromium-'));
  const args = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                          userDataDir: profile, args, defaultViewport: null, protocolTimeout: 600000});
  return {browser, close: async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  }};
}
