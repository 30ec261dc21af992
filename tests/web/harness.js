// What the browser tests share: the headless program for the same script,
// the page served from build-web/, sessions typed into it, and the canvas
// compared with the headless host's screenshots.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");

// ---- The headless program -----------------------------------------------------------

const shippedDisk = path.join(__dirname, "..", "..", "disk");

// Runs `timbrist --headless` on a disk folder of the run's own, the shipped
// disk as the page's drive C: starts, with `files` added; returns the exit
// code, the log's lines and the folders used.
function runHeadless(timbrist, script, options = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "timbrist-web-headless-"));
  const disk = path.join(work, "disk"), screens = path.join(work, "screens");
  fs.mkdirSync(disk);
  fs.mkdirSync(screens);
  for (const name of fs.readdirSync(shippedDisk)) fs.copyFileSync(path.join(shippedDisk, name), path.join(disk, name));
  for (const [name, bytes] of Object.entries(options.files || {})) fs.writeFileSync(path.join(disk, name), bytes);
  fs.writeFileSync(path.join(work, "script.txt"), script);
  const args = ["--headless", "--no-config", "--script", path.join(work, "script.txt"),
                "--log", path.join(work, "log.txt"), "--screens", screens, "--disk", disk,
                "--printer", path.join(work, "paper.txt"), ...(options.args || [])];
  const run = spawnSync(timbrist, args, { encoding: "utf8" });
  const logText = fs.existsSync(path.join(work, "log.txt")) ? fs.readFileSync(path.join(work, "log.txt"), "utf8") : "";
  return { code: run.status, stderr: run.stderr, log: logText.split("\n").filter((l) => l), disk, screens, work };
}

// The log's lines of one kind, without their times.
function logLinesOf(lines, kind) {
  return lines.map((l) => l.replace(/^[0-9]+ /, "")).filter((l) => l.startsWith(kind + " "));
}

// ---- The session as keys -------------------------------------------------------------

// The script's names of keys as the browser's (Playwright's) names.
const keyNames = {
  Esc: "Escape", Enter: "Enter", Space: "Space", Backspace: "Backspace", Tab: "Tab",
  Ins: "Insert", Del: "Delete", Home: "Home", End: "End", PgUp: "PageUp", PgDn: "PageDown",
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
};
function browserKey(name) {
  if (name.length === 1) return name === " " ? "Space" : name;
  if (keyNames[name]) return keyNames[name];
  if (/^F([1-9]|10)$/.test(name)) return name;
  let m = /^(Alt|Ctrl)\+([A-Za-z])$/.exec(name);
  if (m) return (m[1] === "Ctrl" ? "Control" : "Alt") + "+Key" + m[2].toUpperCase();
  m = /^Shift\+Tab$/.exec(name);
  if (m) return "Shift+Tab";
  throw new Error("no browser key for the script's key " + name);
}

// The script's events in order; waits are left out (the page runs in real
// time, and its screenshots are where it is compared).
function parseScript(text) {
  const events = [];
  for (const raw of text.split("\n")) {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) continue;
    const space = line.indexOf(" ");
    const verb = space < 0 ? line : line.slice(0, space), rest = space < 0 ? "" : line.slice(space + 1);
    if (verb === "wait") continue;
    if (verb === "key") events.push({ kind: "key", key: browserKey(rest) });
    else if (verb === "type") for (const c of rest) events.push({ kind: "key", key: browserKey(c) });
    else if (verb === "screenshot") events.push({ kind: "screenshot", name: rest });
    else if (verb === "mouse") { const [x, y] = rest.split(" ").map(Number); events.push({ kind: "mouse", x, y }); }
    else if (verb === "down" || verb === "up") events.push({ kind: verb, button: rest || "left" });
    else throw new Error("the page cannot play the script's line: " + line);
  }
  return events;
}

// ---- The page ------------------------------------------------------------------------

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
// build-web/ on a port of the loopback the system chooses.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                              "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ url: "http://127.0.0.1:" + server.address().port + "/", close: () => server.close() })));
}

// A page with what it says on the console kept (and shown when a test fails).
async function openPage(context, url) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (m) => { page.consoleLines.push(m.text()); if (process.env.TIMBRIST_WEB_VERBOSE) console.log("console: " + m.text()); });
  page.on("pageerror", (e) => page.consoleLines.push("page error: " + e.message));
  page.on("crash", () => page.consoleLines.push("the page crashed"));
  const firstPicture = page.waitForEvent("console", { predicate: (m) => m.text().startsWith("timbrist first-picture"), timeout: 60000 });
  await page.goto(url);
  page.firstPicture = firstPicture;
  return page;
}

// Resolves when the page's window has this event (registered before `action` runs).
async function pageEvent(page, name, action) {
  await page.evaluate((n) => { window.__events = window.__events || {}; window.__events[n] = new Promise((r) => addEventListener(n, r, { once: true })); }, name);
  if (action) await action();
  await page.evaluate((n) => window.__events[n], name);
}

// The canvas, read back at one pixel a pixel, equal to the PNG: compared
// now and at every new picture, until it is equal or `bound` ms have passed
// (a last resort: the picture is due well before). Returns "" when equal,
// else what differed in the closest picture.
// `area` ({x, y, w, h}) limits the comparison to a part of the screen.
async function canvasEquals(page, pngFile, bound = 30000, area = null) {
  const png = fs.readFileSync(pngFile).toString("base64");
  const result = await page.evaluate(async ({ png, bound, area }) => {
    const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
    const off = new OffscreenCanvas(bitmap.width, bitmap.height);
    const c = off.getContext("2d");
    c.drawImage(bitmap, 0, 0);
    const want = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const screen = document.getElementById("screen");
    let closest = "no picture";
    const check = () => {
      if (screen.width !== bitmap.width || screen.height !== bitmap.height) {
        closest = "the canvas is " + screen.width + "x" + screen.height + ", the screenshot " + bitmap.width + "x" + bitmap.height;
        return false;
      }
      const got = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data;
      let differ = 0, first = -1;
      const a = area || { x: 0, y: 0, w: screen.width, h: screen.height };
      for (let y = a.y; y < a.y + a.h; ++y)
        for (let x = a.x; x < a.x + a.w; ++x) {
          const i = (y * screen.width + x) * 4;
          if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) { if (first < 0) first = i / 4; ++differ; }
        }
      if (differ === 0) return true;
      closest = differ + " pixels differ, the first at " + (first % screen.width) + "," + Math.floor(first / screen.width);
      return false;
    };
    if (check()) return "";
    return new Promise((resolve) => {
      const onFrame = () => { if (check()) { stop(); resolve(""); } };
      const timer = setTimeout(() => { stop(); resolve(closest); }, bound);
      const stop = () => { clearTimeout(timer); removeEventListener("timbrist-frame", onFrame); };
      addEventListener("timbrist-frame", onFrame);
    });
  }, { png, bound, area });
  return result;
}

// The canvas as a PNG file (for a failure's report).
async function saveCanvas(page, file) {
  const data = await page.evaluate(() => document.getElementById("screen").toDataURL("image/png"));
  fs.writeFileSync(file, Buffer.from(data.split(",")[1], "base64"));
}

// Types the session into the page; at each screenshot the canvas must equal
// the headless host's. Throws naming the first screenshot that differs.
async function playSession(page, events, screens, onScreenshot) {
  const canvas = page.locator("#screen");
  for (const e of events) {
    if (e.kind === "key") {
      await page.keyboard.press(e.key);
    } else if (e.kind === "screenshot") {
      const want = path.join(screens, e.name + ".png");
      const differs = await canvasEquals(page, want);
      if (differs) {
        const got = path.join(path.dirname(screens), "page-" + e.name + ".png");
        await saveCanvas(page, got);
        throw new Error("screenshot " + e.name + ": " + differs + " (the page's canvas: " + got + ", the headless host's: " + want + ")");
      }
      if (onScreenshot) await onScreenshot(e.name);
    } else {
      const box = await canvas.boundingBox();
      const size = await page.evaluate(() => [document.getElementById("screen").width, document.getElementById("screen").height]);
      if (e.kind === "mouse") await page.mouse.move(box.x + (e.x + 0.5) * box.width / size[0], box.y + (e.y + 0.5) * box.height / size[1]);
      else if (e.kind === "down") await page.mouse.down({ button: e.button === "right" ? "right" : "left" });
      else await page.mouse.up();
    }
  }
}

module.exports = { runHeadless, logLinesOf, parseScript, serve, openPage, pageEvent, canvasEquals,
                   saveCanvas, playSession };
