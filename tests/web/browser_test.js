// The browser build, played in Debian's chromium on SwiftShader (WebGL 2 without a GPU):
// for each mode, the bot plays the first mission in the page and its summary must match the
// native headless run with the same settings (outcome, reason and reward exactly, game seconds
// within 2 %); a reload then finds that mission's progress in the browser's storage; and a
// frame in the middle of the Jungle drive shows sky above, ground below and the HUD's controls
// where they belong. A second tab on the same data dir is refused. A phone's session is played
// by touch on a landscape screen: Web Audio stays suspended, and SDL's audio callback unpulled,
// until the first tap, then runs and is pulled with sound in it; taps go through the privacy
// notice, the settings (tilt steering) and the menus into a mission and past START; a finger
// held on GAS drives the jeep off; Q and E (the desktop's tilt) and then deviceorientation
// events steer it. In Asia/Kolkata, local time (a notification's due time) carries +05:30.
//
// Usage: node tests/web/browser_test.js [--page-dir build/web] [--native build/default/trailhead]
//          [--modes 0,1,2] [--shots DIR]
// puppeteer-core comes from $TRAILHEAD_WEB_NODE_MODULES (scripts/setup web puts it in
// ~/.cache/trailhead-web/node/node_modules); the browser is chromium on PATH, or $CHROMIUM.
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const root = path.resolve(__dirname, "..", "..");
const nodeModules = process.env.TRAILHEAD_WEB_NODE_MODULES ||
  path.join(os.homedir(), ".cache", "trailhead-web", "node", "node_modules");
const puppeteer = require(path.join(nodeModules, "puppeteer-core"));

const FixedDt = "0.016666666666666666";
// Ads off, so that both runs draw the same chance, and a small window, so that SwiftShader
// keeps up; the native run reads the same file.
const Config = "config/web-test.json";
// Fixed frames per frame the browser shows: the mission plays at the speed the renderer allows.
const FramesPerCallback = 20;
const Width = 480;
const Height = 270;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const pageDir = path.resolve(option("--page-dir", path.join(root, "build", "web")));
const native = path.resolve(option("--native", path.join(root, "build", "default", "trailhead")));
const modes = option("--modes", "0,1,2").split(",").filter(Boolean).map(Number);
const shots = path.resolve(option("--shots", path.join(root, "build", "web-test")));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch (_) {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

function startServer() {
  const server = spawn("python3", [path.join(root, "web", "serve.py"), pageDir, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const line = text.split("\n")[0];
      if (text.includes("\n")) resolve({ server, base: line.replace(/trailhead\.html$/, "") });
    });
    server.on("exit", (code) => reject(new Error("the page server stopped: " + code)));
  });
}

function runNative(mode) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "trailhead-native-"));
  const args = ["--headless", "--autoplay", "--start-scene", "GamePlay", "--mode", String(mode),
                "--level", "0", "--fixed-dt", FixedDt, "--data-dir", dataDir,
                "--config", path.join(root, "content", Config)];
  return new Promise((resolve) => {
    const child = spawn(native, args, { stdio: ["ignore", "pipe", "ignore"] });
    let out = "";
    child.stdout.on("data", (chunk) => (out += chunk));
    child.on("exit", (code) => {
      fs.rmSync(dataDir, { recursive: true, force: true });
      const line = out.split("\n").find((l) => l.startsWith("{"));
      resolve({ code, summary: line ? JSON.parse(line) : null });
    });
  });
}

async function launch() {
  const args = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--ignore-gpu-blocklist", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                `--window-size=${Width},${Height}`];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "trailhead-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, userDataDir,
    defaultViewport: { width: Width, height: Height },
  });
  return { browser, userDataDir };
}

// Loads the page with `query` as its command line and waits until the run has ended and its
// progress is stored; returns the console's lines and the exit code.
async function play(page, base, query, timeoutMs) {
  const lines = [];
  let resolveExit;
  const exited = new Promise((resolve) => (resolveExit = resolve));
  const onConsole = (message) => {
    const text = message.text();
    lines.push(text);
    const match = /^trailhead: exited with code (\d+)/.exec(text);
    if (match) resolveExit(Number(match[1]));
  };
  const onError = (error) => lines.push("page error: " + error);
  page.on("console", onConsole);
  page.on("pageerror", onError);
  const started = Date.now();
  await page.goto(base + "trailhead.html?" + query, { waitUntil: "load" });
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no exit after ${timeoutMs / 1000} s: ` +
                                              lines.slice(-5).join(" | "))), timeoutMs);
  });
  try {
    const code = await Promise.race([exited, timeout]);
    return { code, lines, seconds: (Date.now() - started) / 1000 };
  } finally {
    clearTimeout(timer);
    page.off("console", onConsole);
    page.off("pageerror", onError);
  }
}

function commandLine(options) {
  return Object.entries(options)
    .map(([key, value]) => (value === "" ? key : `${key}=${encodeURIComponent(value)}`))
    .join("&");
}

// --- PNG reading (8-bit RGB or RGBA, as chromium writes them) ---
function readPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("ascii", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, at: (x, y) => {
    const i = (Math.floor(y) * width + Math.floor(x)) * channels;
    return [pixels[i], pixels[i + 1], pixels[i + 2]];
  } };
}

// The mean colour of a box given in fractions of the image.
function mean(image, x0, y0, x1, y1) {
  const sum = [0, 0, 0];
  let count = 0;
  for (let y = y0 * image.height; y < y1 * image.height; ++y) {
    for (let x = x0 * image.width; x < x1 * image.width; ++x) {
      const [r, g, b] = image.at(x, y);
      sum[0] += r; sum[1] += g; sum[2] += b;
      ++count;
    }
  }
  return sum.map((v) => v / count);
}

const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok  " : "FAIL"} ${what}`);
  if (!condition) failures.push(what);
}

function checkFrame(file) {
  const image = readPng(file);
  // Boxes clear of the HUD: sky between the pause button and the timer, ground between the
  // steering buttons and the speedometer.
  const sky = mean(image, 0.15, 0.0, 0.38, 0.12);
  const ground = mean(image, 0.3, 0.9, 0.42, 1.0);
  const pause = mean(image, 0.02, 0.03, 0.09, 0.16);
  const [sr, sg, sb] = sky;
  check(sb > 150 && sb >= sr && sb >= sg - 10, `sky at the top is light blue (${sky.map(Math.round)})`);
  const [gr, gg, gb] = ground;
  check(gb < sb - 30 && (gg > gb || gr > gb), `ground at the bottom is earth or grass (${ground.map(Math.round)})`);
  // The pause button: a dark backing with two white bars, in the top left corner.
  let white = 0, dark = 0;
  for (let y = 0.03 * image.height; y < 0.16 * image.height; ++y) {
    for (let x = 0.02 * image.width; x < 0.09 * image.width; ++x) {
      const [r, g, b] = image.at(x, y);
      if (r > 220 && g > 220 && b > 220) ++white;
      if (r < 70 && g < 80 && b < 90) ++dark;
    }
  }
  check(white > 10 && dark > 40, `the pause button shows in the top left (${white} white, ${dark} dark, mean ${pause.map(Math.round)})`);
}

async function missionInBrowser(base, mode) {
  const { browser, userDataDir } = await launch();
  try {
    const page = await browser.newPage();
    const run = await play(page, base, commandLine({
      autoplay: "", "start-scene": "GamePlay", mode, level: 0, "fixed-dt": FixedDt,
      config: "/content/" + Config, "frames-per-callback": FramesPerCallback,
    }), 900000);
    const line = run.lines.find((l) => l.startsWith('{"outcome"'));
    // The same page, reloaded: the progress of the mission is in the browser's storage.
    const dump = await play(page, base, commandLine({ "dump-store": "" }), 60000);
    const store = {};
    for (const l of dump.lines) {
      if (!l.startsWith('{"key"')) continue;
      const entry = JSON.parse(l);
      store[entry.key] = entry.value;
    }
    return { run, summary: line ? JSON.parse(line) : null, store, dumpCode: dump.code };
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

// A frame of the Jungle mission 25 s in: the bot drives, and the run stops there.
async function frameInBrowser(base) {
  const { browser, userDataDir } = await launch();
  try {
    const page = await browser.newPage();
    await play(page, base, commandLine({
      autoplay: "", "start-scene": "GamePlay", mode: 0, level: 0, "fixed-dt": FixedDt,
      config: "/content/" + Config, "frames-per-callback": FramesPerCallback, frames: 1500,
    }), 600000);
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, "jungle-drive.png");
    await page.screenshot({ path: file });
    return file;
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// An expression's value in the page, without the user activation that page.evaluate grants:
// that would let the page start its sound before any tap.
async function inPage(page, expression) {
  if (!page.trailheadSession) page.trailheadSession = await page.createCDPSession();
  const { result, exceptionDetails } = await page.trailheadSession.send("Runtime.evaluate", {
    expression, returnByValue: true, userGesture: false });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

// The game's own view between two frames (app/main.cpp: the active scene, where the object
// `name` is in window pixels, the mission jeep, the touches and the tilt); null before boot.
async function probe(page, name = "") {
  const text = await inPage(page, `typeof Module !== "undefined" && typeof Module.ccall === "function"
    ? Module.ccall("trailhead_probe", "string", ["string"], [${JSON.stringify(name)}]) : "null"`);
  return text === "null" ? null : JSON.parse(text);
}

// Polls the probe until `test` holds for it; fails with `what` and the last reading after
// `timeoutMs`. Nothing here depends on how fast the page draws, only on what it reaches.
async function until(page, name, test, what, timeoutMs = 30000) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < timeoutMs) {
    last = await probe(page, name).catch(() => null);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`${what}: not within ${timeoutMs / 1000} s (last ${JSON.stringify(last)})`);
}

// A window pixel of the game as a point on the page (the canvas may be scaled and centred).
async function pagePoint(page, reading, at) {
  const box = await inPage(page, `(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  })()`);
  return { x: box.left + (at.x / reading.window[0]) * box.width,
           y: box.top + (at.y / reading.window[1]) * box.height };
}

// A finger on the object's centre: down until the game has seen the touch in a frame, then
// lifted (a press and a release in one frame would be no tap at all on a phone either).
async function touchObject(page, name, holdWhile = null) {
  const reading = await until(page, name, (r) => r.object !== null, `${name} on screen`);
  const point = await pagePoint(page, reading, reading.object);
  const finger = await page.touchscreen.touchStart(point.x, point.y);
  try {
    await until(page, "", (r) => r.touches > 0, `the touch on ${name} reaching the game`, 10000);
    if (holdWhile) return await holdWhile();
  } finally {
    await finger.end();
  }
  return null;
}

// SDL's Web Audio context, and how often the game's audio callback has been pulled.
async function audioState(page) {
  return inPage(page, `({
    context: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none",
    callbacks: Module.trailheadAudio ? Module.trailheadAudio.callbacks : 0,
    peak: Module.trailheadAudio ? Module.trailheadAudio.peak : 0,
  })`);
}

// A phone's session, by touch: the sound waits for the first tap; taps go through the
// privacy notice, the settings (tilt steering) and the menus into the Jungle mission, START,
// then a finger on GAS drives the jeep; Q and E (the desktop's tilt) and then the phone's own
// deviceorientation events steer it. The screen is a phone's in landscape (its top to the
// left, screen.orientation.angle 90), as a player holds it to play.
async function touchAndTilt(base) {
  const { browser, userDataDir } = await launch();
  const seen = {};
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: Width, height: Height, hasTouch: true, isLandscape: true });
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push("page error: " + e));
    await page.goto(base + "trailhead.html?" + commandLine({
      "start-scene": "MainMenu", verbose: "", config: "/content/" + Config }), { waitUntil: "load" });
    try {
      await until(page, "AcceptPolicyButton", (r) => r.object !== null, "the privacy notice", 60000);
      // Web Audio waits for a gesture; SDL's callback is not pulled meanwhile.
      seen.audioBefore = await audioState(page);
      await sleep(500);
      seen.audioBeforeLater = await audioState(page);
      await touchObject(page, "AcceptPolicyButton");
      seen.menu = await until(page, "PlayButton", (r) => r.object !== null,
                              "the main menu after the privacy notice");
      const started = Date.now();
      while (Date.now() - started < 5000 && (await audioState(page)).context !== "running") await sleep(100);
      seen.audioAfter = await audioState(page);
      await sleep(1000);
      seen.audioAfterLater = await audioState(page);

      // Settings: tilt steering, chosen by touch.
      await touchObject(page, "SettingsButton");
      await until(page, "TiltControlButton", (r) => r.object !== null, "the settings panel");
      await touchObject(page, "TiltControlButton");
      seen.tiltChosen = await until(page, "TiltHover", (r) => r.object !== null, "tilt steering chosen");
      await touchObject(page, "SettingsBackButton");
      await until(page, "SettingsPanel", (r) => r.object === null, "the settings closed");

      // Into the Jungle's first mission.
      await touchObject(page, "PlayButton");
      await touchObject(page, "ModeButton0");
      await touchObject(page, "SelectButton");
      await touchObject(page, "LevelButton0");
      await until(page, "StartButton", (r) => r.scene === "GamePlay" && r.object !== null,
                  "the mission's START button", 90000);
      await touchObject(page, "StartButton");
      await until(page, "Gas", (r) => r.object !== null && r.car !== null, "the pedals", 30000);

      // GAS held by a finger: the jeep speeds up and moves.
      const parked = await probe(page);
      seen.parked = parked.car;
      const moved = (r) => Math.hypot(r.car.position[0] - parked.car.position[0],
                                      r.car.position[2] - parked.car.position[2]);
      seen.gasHeld = await touchObject(page, "Gas", () =>
        until(page, "", (r) => r.car.throttle > 0.5 && r.car.speedKmh > 10 && moved(r) > 2,
              "the jeep driving off under GAS", 30000));
      seen.moved = moved(seen.gasHeld);
      seen.gasLifted = await until(page, "", (r) => r.car.throttle === 0, "GAS let go", 10000);

      // The desktop's tilt: E leans right, Q left; the jeep steers with the lean.
      for (const [key, sign] of [["KeyE", 1], ["KeyQ", -1]]) {
        await page.keyboard.down(key);
        seen[key] = await until(page, "", (r) => sign * r.tiltX > 0.5 && sign * r.car.steer > 0.5,
                                `${key} steering the jeep`, 10000);
        await page.keyboard.up(key);
      }
      seen.levelAgain = await until(page, "", (r) => Math.abs(r.tiltX) < 0.05 && Math.abs(r.car.steer) < 0.05,
                                    "the tilt back to level", 10000);

      // A phone's tilt: the page's deviceorientation events, held in landscape (top to the
      // left, leaning back 20 degrees) and turned as a wheel 20 degrees right, then left.
      for (const [beta, sign] of [[20, 1], [-20, -1]]) {
        await inPage(page, `window.dispatchEvent(new DeviceOrientationEvent("deviceorientation",
          { alpha: 0, beta: ${beta}, gamma: -70 }))`);
        seen[`orientation${beta}`] = await until(page, "", (r) => sign * r.tiltX > 0.3 && sign * r.car.steer > 0.5,
                                               `deviceorientation beta ${beta} steering the jeep`, 10000);
      }
      seen.audioEnd = await audioState(page);
      fs.mkdirSync(shots, { recursive: true });
      seen.shot = path.join(shots, "touch-tilt.png");
      await page.screenshot({ path: seen.shot });
    } catch (error) {
      seen.error = error.message + " | " + lines.slice(-6).join(" | ");
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, "touch-tilt-failed.png") }).catch(() => {});
    }
    return seen;
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

function checkTouchAndTilt(seen) {
  check(seen.error === undefined, `touch and tilt: the session went through${seen.error ? ": " + seen.error : ""}`);
  const a0 = seen.audioBefore, a1 = seen.audioBeforeLater, a2 = seen.audioAfter, a3 = seen.audioAfterLater;
  if (a0 && a1) {
    check(a0.context === "suspended" && a1.callbacks === a0.callbacks,
          `sound: before the first tap Web Audio is ${a0.context} and SDL's callback not pulled (${a0.callbacks}, then ${a1.callbacks})`);
  }
  if (a2 && a3) {
    check(a2.context === "running" && a3.callbacks >= a2.callbacks + 10,
          `sound: after the first tap Web Audio is ${a2.context} and pulls SDL's callback (${a3.callbacks - a2.callbacks} calls in 1 s)`);
  }
  if (a3 && seen.audioEnd) {
    check(seen.audioEnd.callbacks > a3.callbacks && seen.audioEnd.peak > 0.01,
          `sound: the callback is still pulled at the end of the drive, and it was not all silence (peak ${seen.audioEnd.peak.toFixed(2)})`);
  }
  if (seen.menu && seen.tiltChosen) {
    check(true, "touch: taps accept the privacy notice, open the settings, choose tilt steering, " +
                "and go through the menus into the mission and past START");
  }
  if (seen.gasHeld) {
    check(seen.parked.speedKmh < 1 && seen.gasLifted.car.throttle === 0,
          `touch: GAS held by a finger drives the jeep off (${seen.parked.speedKmh.toFixed(1)} → ` +
          `${seen.gasHeld.car.speedKmh.toFixed(1)} km/h, ${seen.moved.toFixed(1)} m), and lifting it lets go`);
  }
  if (seen.KeyE && seen.KeyQ) {
    check(true, `tilt: E steers right (tilt ${seen.KeyE.tiltX.toFixed(2)} g, steer ${seen.KeyE.car.steer.toFixed(2)}), Q left (${seen.KeyQ.tiltX.toFixed(2)} g, ${seen.KeyQ.car.steer.toFixed(2)})`);
  }
  if (seen.orientation20 && seen["orientation-20"]) {
    check(true, `tilt: deviceorientation steers right (${seen.orientation20.tiltX.toFixed(2)} g, ${seen.orientation20.car.steer.toFixed(2)}) and left (${seen["orientation-20"].tiltX.toFixed(2)} g, ${seen["orientation-20"].car.steer.toFixed(2)})`);
  }
}

// Local time in a browser comes from the browser's clock (a page has no time-zone files): in
// a zone half an hour off the hour, the daily reward's notification is due at the settings'
// 09:00 local time with that offset.
async function localTimeInBrowser(base) {
  const { browser, userDataDir } = await launch();
  try {
    const page = await browser.newPage();
    await page.emulateTimezone("Asia/Kolkata");
    const run = await play(page, base, commandLine({
      "start-scene": "MainMenu", config: "/content/" + Config, frames: 120, verbose: "" }), 120000);
    const list = await play(page, base, commandLine({ "list-notifications": "" }), 60000);
    const daily = list.lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l))
      .find((n) => n.title === "Your daily reward is waiting");
    return { code: run.code, said: run.lines.find((l) => l.includes("local time:")), daily };
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

// Two tabs on one data dir: the second says the game is open elsewhere and stops (exit 4).
async function secondTab(base) {
  const { browser, userDataDir } = await launch();
  try {
    const first = await browser.newPage();
    const query = commandLine({ "start-scene": "MainMenu", verbose: "" });
    let resolveBooted;
    const booted = new Promise((resolve) => (resolveBooted = resolve));
    first.on("console", (m) => m.text().includes("booted;") && resolveBooted());
    await first.goto(base + "trailhead.html?" + query, { waitUntil: "load" });
    await booted;
    const second = await browser.newPage();
    const run = await play(second, base, query, 60000);
    return { code: run.code, said: run.lines.find((l) => l.includes("open elsewhere")) };
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

async function main() {
  const { server, base } = await startServer();
  try {
    const started = Date.now();
    const jobs = modes.map(async (mode) => {
      const [nativeRun, web] = await Promise.all([runNative(mode), missionInBrowser(base, mode)]);
      return { mode, nativeRun, web };
    });
    const frame = frameInBrowser(base);
    const tabs = secondTab(base);
    const touch = touchAndTilt(base);
    const clock = localTimeInBrowser(base);
    for (const { mode, nativeRun, web } of await Promise.all(jobs)) {
      const n = nativeRun.summary;
      const w = web.summary;
      console.log(`mode ${mode}: native ${JSON.stringify(n)}`);
      console.log(`mode ${mode}: browser ${JSON.stringify(w)} (${web.run.seconds.toFixed(0)} s in the page)`);
      check(n !== null, `mode ${mode}: the native run printed its summary`);
      check(w !== null, `mode ${mode}: the page printed its summary` +
                        (w ? "" : ": " + web.run.lines.slice(-8).join(" | ")));
      if (!n || !w) continue;
      check(web.run.code === nativeRun.code, `mode ${mode}: exit code ${web.run.code} = ${nativeRun.code}`);
      check(w.outcome === n.outcome && w.reason === n.reason,
            `mode ${mode}: outcome ${w.outcome}/${w.reason} = ${n.outcome}/${n.reason}`);
      check(w.reward === n.reward && w.coins === n.coins,
            `mode ${mode}: reward ${w.reward}, coins ${w.coins} = ${n.reward}, ${n.coins}`);
      check(Math.abs(w.seconds - n.seconds) <= 0.02 * n.seconds,
            `mode ${mode}: seconds ${w.seconds} within 2 % of ${n.seconds}`);
      check(web.dumpCode === 0 && web.store.Coins === w.coins,
            `mode ${mode}: after the reload the store holds the coins (${web.store.Coins})`);
      if (w.outcome === "complete") {
        const key = `Mode${mode}LevelsUnlocked`;
        check(web.store[key] >= 1, `mode ${mode}: after the reload level 1 is unlocked (${key} ${web.store[key]})`);
      }
    }
    checkFrame(await frame);
    checkTouchAndTilt(await touch);
    const tab = await tabs;
    check(tab.code === 4 && tab.said !== undefined,
          `a second tab stops with exit code 4 (${tab.code}): ${tab.said}`);
    const local = await clock;
    check(local.code === 0 && local.daily !== undefined && /T09:00:00\+05:30$/.test(local.daily.deliveryTime),
          `local time: in Asia/Kolkata the daily reward's notification is due at ` +
          `${local.daily ? local.daily.deliveryTime : "(none listed)"} (${local.said})`);
    console.log(`browser test: ${((Date.now() - started) / 1000).toFixed(0)} s, ` +
                `${failures.length ? failures.length + " failed" : "all passed"}`);
  } finally {
    server.kill();
  }
  process.exit(failures.length ? 1 : 0);
}

main().catch((error) => {
  console.error("browser test:", error);
  process.exit(1);
});
