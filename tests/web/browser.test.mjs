// The web build played in Debian's Chromium, headless, drawing WebGL 2 on SwiftShader: the menu
// shows, the sound starts at the first touch, touches go through the consent and PLAY to level 1,
// a touch on the fire button fires (with a second finger on the stick), the autopilot wins level 1
// in the page, a reload keeps the progress, a second tab waits for the first, and a browser
// without WebGL 2 is told so.
//
//   node --test tests/web/browser.test.mjs     (after scripts/web.sh --build-only)
//
// MECHSHIFT_WEB_SITE names the built site (default build/web/app/web/site), MECHSHIFT_CHROMIUM
// the browser (default /usr/bin/chromium), MECHSHIFT_WEB_SHOTS a folder to keep the screenshots
// in. Frame times and the first frame's time go to stdout as "web: ..." lines.
import { after, afterEach, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.MECHSHIFT_WEB_SITE || join(root, 'build/web/app/web/site');
const chromium = process.env.MECHSHIFT_CHROMIUM || '/usr/bin/chromium';
const shots = process.env.MECHSHIFT_WEB_SHOTS || '';

let server, base, browser, profile;

before(async () => {
  server = spawn('python3', [join(root, 'scripts/web-serve.py'), '--root', site, '--port', '0'],
                 { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((ok, fail) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /served at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) ok(m[1]);
    });
    server.on('exit', (code) => fail(new Error(`the server stopped (${code}): ${out}`)));
  });
  profile = mkdtempSync(join(tmpdir(), 'mechshift-web-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function waitFor(what, probeFn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await probeFn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A page of the game with its console kept; resolves once the first frame is drawn.
async function openGame(query, viewport) {
  const page = await browser.newPage();
  await page.setViewport({ deviceScaleFactor: 1, isMobile: true, hasTouch: true, ...viewport });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  const opened = Date.now();
  await page.goto(base + query);
  await waitFor('the first frame', () => lines.some((l) => l.includes('first frame')), 60000);
  return { page, lines, opened };
}

// Every test closes what it opened, failed or not: an open tab would hold the saved progress.
afterEach(async () => {
  for (const p of await browser.pages()) await p.close();
});

const probe = (page, question) => page.evaluate((q) => Module.probe(q), question);

async function widgetCentre(page, name, timeoutMs = 20000) {
  const r = await waitFor(`the widget ${name}`, () => probe(page, 'widget ' + name), timeoutMs);
  return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}

// A finger's tap, held for a few frames as a person's is.
async function tapAt(page, p) {
  await page.touchscreen.touchStart(p.x, p.y);
  await new Promise((r) => setTimeout(r, 120));
  await page.touchscreen.touchEnd();
}

// An advert takes every press while it is on screen: its close button is tapped first.
async function closeAdvert(page) {
  const close = await probe(page, 'advert');
  if (!close) return;
  await tapAt(page, { x: close.x + close.w / 2, y: close.y + close.h / 2 });
  await waitFor('the advert to close', async () => !(await probe(page, 'advert')), 10000);
}

async function tap(page, name, timeoutMs = 20000) {
  const p = await widgetCentre(page, name, timeoutMs);
  await closeAdvert(page);
  await tapAt(page, p);
}

// Several fingers at once, as a phone's browser reports them.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 8, radiusY: 8, force: 1 })),
  });
}

async function screenshot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  if (shots) {
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, name), png);
  }
  return decodePng(png);
}

// Real content: many colours, none of them covering nearly everything.
function assertHasContent(img, what) {
  const counts = new Map();
  for (let i = 0; i < img.pixels.length; i += 4 * 7) {
    const key = (img.pixels[i] >> 3) << 10 | (img.pixels[i + 1] >> 3) << 5 | img.pixels[i + 2] >> 3;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const samples = Math.floor(img.pixels.length / (4 * 7));
  const top = Math.max(...counts.values());
  assert.ok(counts.size > 40, `${what}: only ${counts.size} colours`);
  assert.ok(top < 0.6 * samples, `${what}: one colour covers ${Math.round(100 * top / samples)}%`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The browser's own frame times over `ms`, from its animation frames.
async function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((done) => {
    const times = [];
    let last = 0;
    const end = performance.now() + ms;
    function step(t) {
      if (last) times.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(step); else done(times);
    }
    requestAnimationFrame(step);
  }), ms);
}

test('the menu shows on a portrait phone, and touches go through the consent and PLAY to level 1, where the fire button fires with a finger on the stick', async () => {
  const { page, lines, opened } = await openGame('', { width: 1080, height: 2400 });
  console.log(`web: first frame ${lines.find((l) => l.includes('first frame'))} (${Date.now() - opened} ms here)`);
  await widgetCentre(page, 'AcceptButton', 30000);  // the splash, then the menu under the consent
  await new Promise((r) => setTimeout(r, 500));
  assertHasContent(await screenshot(page, 'menu-1080x2400.png'), 'the menu');

  // The browsers' autoplay rule: the sound starts at the first touch.
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  assert.equal(await audio(), 'suspended', 'sound before any touch');
  await tap(page, 'AcceptButton');
  assert.equal(await waitFor('the sound', async () => (await audio()) === 'running' && 'running', 5000), 'running');
  await tap(page, 'PlayButton');
  await tap(page, 'Level1');
  // The first level's story, ended by its START, then the level's briefing.
  await waitFor('the story', async () => (await probe(page, 'scene')) === 'CutScene', 30000);
  await tap(page, 'Start', 90000);
  await waitFor('the level', async () => (await probe(page, 'scene')) === 'GamePlay', 60000);
  await tap(page, 'StartButton', 60000);
  await closeAdvert(page);
  const fire = await widgetCentre(page, 'Fire', 30000);
  const stick = await widgetCentre(page, 'Joystick');
  assert.equal(await probe(page, 'shots'), 0, 'nothing fired before the touch');

  const cdp = await page.createCDPSession();
  const stickHeld = { x: stick.x, y: stick.y - 40, id: 1 };
  await touch(cdp, 'touchStart', [{ ...stick, id: 1 }]);
  await touch(cdp, 'touchMove', [stickHeld]);
  await touch(cdp, 'touchStart', [stickHeld, { ...fire, id: 2 }]);
  const shotsSeen = await waitFor('a shot', async () => (await probe(page, 'shots')) > 0, 10000);
  assert.ok(shotsSeen > 0);
  await touch(cdp, 'touchEnd', []);
  assertHasContent(await screenshot(page, 'level1-1080x2400.png'), 'level 1');
  assert.deepEqual(lines.filter((l) => l.startsWith('page error')), []);
  await page.close();
});

test('the autopilot wins level 1 in the page, and a reload keeps the progress', async () => {
  const { page, lines } = await openGame('?level=1&autopilot=1&seed=1', { width: 1280, height: 720, isMobile: false });
  await new Promise((r) => setTimeout(r, 3000));
  const times = await frameTimes(page, 5000);
  console.log(`web: median frame ${median(times).toFixed(1)} ms over ${times.length} frames at 1280x720 (SwiftShader)`);
  assertHasContent(await screenshot(page, 'level1-1280x720.png'), 'level 1');

  const result = await waitFor('the result line', () => lines.find((l) => l.startsWith('result: ')), 240000);
  assert.match(result, /^result: won \d+\.\d\d$/);
  const unlocked = await probe(page, 'setting UnlockedLevels');
  assert.ok(unlocked >= 1, `UnlockedLevels is ${unlocked}`);
  await waitFor('the progress in IndexedDB', () => page.evaluate(() => !Module.saving && Module.savedWrites > 0), 10000);
  await waitFor('the notice that the game ended',
    () => page.evaluate(() => getComputedStyle(document.getElementById('ended')).display !== 'none'), 10000);

  await page.goto(base);  // the same tab, the page opened afresh
  await waitFor('the first frame after the reload', () => lines.filter((l) => l.includes('first frame')).length >= 2, 60000);
  assert.equal(await probe(page, 'setting UnlockedLevels'), unlocked);
  await page.close();
});

test('a second tab waits until the first is closed', async () => {
  const first = await openGame('', { width: 800, height: 600, isMobile: false });
  const second = await browser.newPage();
  const lines = [];
  second.on('console', (m) => lines.push(m.text()));
  await second.goto(base);
  const waiting = await waitFor('the second tab\'s message',
    () => second.evaluate(() => document.getElementById('message').textContent.includes('another tab')), 10000);
  assert.ok(waiting);
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(!lines.some((l) => l.includes('first frame')), 'the second tab started beside the first');
  await first.page.close();
  await waitFor('the second tab to start', () => lines.some((l) => l.includes('first frame')), 60000);
  await second.close();
});

test('a browser without WebGL 2 is told so, and nothing is downloaded', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  const fetched = [];
  page.on('request', (r) => fetched.push(r.url()));
  await page.goto(base);
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  assert.match(text, /needs WebGL 2/);
  assert.ok(!fetched.some((u) => /mechshift\.(js|wasm|data)$/.test(u)), fetched.join(' '));
  await page.close();
});
