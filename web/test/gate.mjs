// A gate between the browser and the page's server, for the loading tests: it passes requests through, or
// fails a file (an error status or a dropped connection), holds a file's body part-way until told to send
// more, or drops every connection as a network that is gone would. It notes every path asked for, so a test
// can tell what reached the network and what the browser answered itself, and the status of each answer.
import {createServer, request} from 'node:http';

// Resolves to the gate in front of `upstream` (the server's URL), on a free port of 127.0.0.1.
export function startGate(upstream) {
  const failures = new Map(); // path -> 'status' | 'drop'
  const holds = new Map();    // path -> {allowed, sending: [{res, body, sent}]}
  const requests = [];
  const answers = []; // [path, status] of each answer passed on from the server
  let offline = false;

  const pump = (hold) => {
    for (const s of hold.sending) {
      const end = Math.min(hold.allowed, s.body.length);
      if (s.sent < end) {
        s.res.write(s.body.subarray(s.sent, end));
        s.sent = end;
      }
      if (s.sent === s.body.length && !s.res.writableEnded) s.res.end();
    }
  };

  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://gate');
    const path = url.pathname;
    requests.push(path);
    const failure = failures.get(path);
    if (offline || failure === 'drop') {
      req.socket.destroy();
      return;
    }
    if (failure === 'status') {
      res.writeHead(503, {'Content-Type': 'text/plain', 'Cache-Control': 'no-store'}).end('unavailable\n');
      return;
    }
    const hold = holds.get(path);
    const headers = {...req.headers, host: new URL(upstream).host};
    if (hold) headers['accept-encoding'] = 'identity'; // the bytes held back are the page's own bytes
    const up = request(new URL(path + url.search, upstream), {method: req.method, headers}, (answer) => {
      answers.push([path, answer.statusCode]);
      if (!hold) {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
        return;
      }
      const chunks = [];
      answer.on('data', (c) => chunks.push(c));
      answer.on('end', () => {
        const body = Buffer.concat(chunks);
        res.writeHead(answer.statusCode, {...answer.headers, 'content-length': body.length, 'cache-control': 'no-store'});
        hold.sending.push({res, body, sent: 0});
        pump(hold);
      });
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  });

  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    answers,
    // Fails every request for `path` ('status': a 503 answer; 'drop': the connection closes), or passes
    // them again when `how` is null.
    fail(path, how) {
      if (how) failures.set(path, how);
      else failures.delete(path);
    },
    // Sends at most `bytes` of each answer for `path` until `send` allows more; `send(path)` sends the rest.
    hold(path, bytes) { holds.set(path, {allowed: bytes, sending: []}); },
    send(path, bytes = Infinity) {
      const hold = holds.get(path);
      hold.allowed = bytes;
      pump(hold);
      if (bytes === Infinity) holds.delete(path);
    },
    setOffline(on) {
      offline = on;
      if (on) server.closeAllConnections();
    },
    stop() {
      server.closeAllConnections();
      server.close();
    },
  })));
}
