// Figures of the browser build, measured in Debian's chromium on SwiftShader: the cold start
// to the first frame (a fresh profile each time, so the wasm is downloaded and compiled anew)
// and the frame time of the Jungle's first mission, played by the bot on fixed steps, one step
// per frame the browser shows. Prints one JSON line per figure.
//
// Usage: node web/page_figures.js [--page-dir build/web] [--runs 3] [--frames 1500]
//          [--from 300] [--sizes 1280x720,480x270]
// At 1280x720 the page is as a player opens it (its own settings); at 480x270 it reads the
// browser test's settings (no ads, the small window). Pin it to quiet cores with taskset:
// chromium and SwiftShader's threads inherit the mask.
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const root = path.resolve(__dirname, "..");
const nodeModules = process.env.TRAILHEAD_WEB_NODE_MODULES ||
  path.join(os.homedir(), ".cache", "trailhead-web", "node", "node_modules");
const puppeteer = require(path.join(nodeModules, "puppeteer-core"));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const pageDir = path.resolve(option("--page-dir", path.join(root, "build", "web")));
const runs = Number(option("--runs", "3"));
const frames = Number(option("--frames", "1500"));
const from = Number(option("--from", "300"));
const sizes = option("--sizes", "1280x720,480x270").split(",").map((s) => s.split("x").map(Number));

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
}

function startServer() {
  const server = spawn("python3", [path.join(root, "web", "serve.py"), pageDir, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve) => {
    server.stdout.once("data", (chunk) => {
      resolve({ server, base: String(chunk).split("\n")[0].replace(/trailhead\.html$/, "") });
    });
  });
}

async function withBrowser(width, height, body) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "trailhead-figures-"));
  const args = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--ignore-gpu-blocklist", "--disable-background-networking",
                "--disable-component-update", "--no-first-run", `--window-size=${width},${height}`,
                // Frames as fast as they are drawn, not at the display's 60 Hz: the time between
                // two is then what one costs.
                "--disable-gpu-vsync", "--disable-frame-rate-limit"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args,
                                           userDataDir, defaultViewport: { width, height } });
  try {
    return await body(await browser.newPage());
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(page, expression, timeoutMs) {
  const started = Date.now();
  while (Date.now() - started < timeoutMs) {
    const value = await page.evaluate(expression).catch(() => undefined);
    if (value !== undefined && value !== null) return value;
    await sleep(20);
  }
  throw new Error(`${expression}: nothing within ${timeoutMs / 1000} s`);
}

function query(width, options) {
  const small = width < 1280 ? { config: "/content/config/web-test.json" } : {};
  return new URLSearchParams({ ...small, ...options }).toString().replace(/=(&|$)/g, "$1");
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { mean: +mean.toFixed(2), median: +at(0.5).toFixed(2), p95: +at(0.95).toFixed(2) };
}

async function coldStart(base, width, height) {
  return withBrowser(width, height, async (page) => {
    await page.goto(base + "trailhead.html?" + query(width, {}), { waitUntil: "load" });
    return waitFor(page, "Module.trailheadFirstFrameMs", 120000);
  });
}

async function missionFrames(base, width, height) {
  return withBrowser(width, height, async (page) => {
    // Every frame the browser shows runs one callback of the game's loop: the time between
    // two of them is the frame time the player sees; the callback's own time is the part
    // spent on the page's thread (the rest is SwiftShader's, in the GPU process).
    await page.evaluateOnNewDocument(() => {
      const original = window.requestAnimationFrame.bind(window);
      window.trailheadFrameStarts = [];
      window.trailheadFrameCosts = [];
      window.requestAnimationFrame = (callback) => original((time) => {
        const start = performance.now();
        window.trailheadFrameStarts.push(start);
        callback(time);
        window.trailheadFrameCosts.push(performance.now() - start);
      });
    });
    const exited = new Promise((resolve) => {
      page.on("console", (m) => /^trailhead: exited/.test(m.text()) && resolve());
    });
    await page.goto(base + "trailhead.html?" + query(width, {
      autoplay: "", "start-scene": "GamePlay", mode: 0, level: 0,
      "fixed-dt": "0.016666666666666666", frames, "frames-per-callback": 1 }), { waitUntil: "load" });
    await exited;
    const { starts, costs } = await page.evaluate(() => ({
      starts: window.trailheadFrameStarts, costs: window.trailheadFrameCosts }));
    const intervals = [];
    for (let i = from + 1; i < starts.length; ++i) intervals.push(starts[i] - starts[i - 1]);
    return { intervals: stats(intervals), callback: stats(costs.slice(from)), frames: starts.length };
  });
}

async function main() {
  const { server, base } = await startServer();
  try {
    for (const [width, height] of sizes) {
      const starts = [];
      for (let i = 0; i < runs; ++i) starts.push(await coldStart(base, width, height));
      console.log(JSON.stringify({ figure: "cold start to the first frame, ms", size: `${width}x${height}`,
                                   runs: starts.map(Math.round), ...stats(starts) }));
      const mission = await missionFrames(base, width, height);
      console.log(JSON.stringify({ figure: `Jungle mission, frames ${from}-${frames}, ms`,
                                   size: `${width}x${height}`, ...mission }));
    }
  } finally {
    server.kill();
  }
}

main().catch((error) => {
  console.error("page_figures:", error);
  process.exit(1);
});
