// The web page's figures for the README (not a test): the download, the
// time from the page's load to the first picture, the processor time of the
// tab while the program waits for a key (beside the browser's own with no
// program, and with a page that only blinks a cursor in a canvas, and beside
// the window host's under Xvfb when --timbrist names the desktop program),
// and a SendBank through the Web MIDI link against its wire time. Run after
// scripts/web --build-only:
//   node tests/web/measure.js --page build-web [--seconds 10] [--timbrist build-dev/timbrist]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn, execFileSync } = require("child_process");
const { launch } = require("./browser");
const h = require("./harness");
const { standIn } = require("./fake_midi");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const folder = path.resolve(args.page || "build-web"), seconds = Number(args.seconds || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));  // a measurement's own span, not a test's wait
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The processor time (user and system, in seconds) of each process now, with
// its parent and its kind (Chromium's --type, else its name).
function processes() {
  const tick = 100;  // USER_HZ
  const all = new Map();
  for (const pid of fs.readdirSync("/proc").filter((n) => /^[0-9]+$/.test(n))) {
    try {
      const stat = fs.readFileSync("/proc/" + pid + "/stat", "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const command = fs.readFileSync("/proc/" + pid + "/cmdline", "utf8");
      const type = /--type=([a-z-]+)/.exec(command), sub = /--utility-sub-type=[a-z]+\.mojom\.([A-Za-z]+)/.exec(command);
      const kind = type ? (sub ? sub[1] : type[1]) : stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      all.set(pid, { ppid: f[1], cpu: (Number(f[11]) + Number(f[12])) / tick, kind });
    } catch (e) { /* gone */ }
  }
  return all;
}
// This process's children and theirs (the browser), each with its processor time.
function browserProcesses() {
  const all = processes(), mine = new Map();
  const isMine = (pid) => { for (let p = pid; p && p !== "0" && p !== "1"; p = (all.get(p) || {}).ppid) if (p === String(process.pid)) return true; return false; };
  for (const [pid, s] of all) if (pid !== String(process.pid) && isMine(pid)) mine.set(pid, s);
  return mine;
}
// The browser's processor time over `seconds`: in percent of one core, in
// all, and by kind of process.
async function browserUse(seconds) {
  const before = browserProcesses();
  await sleep(seconds * 1000);
  let total = 0;
  const kinds = {};
  for (const [pid, s] of browserProcesses()) {
    const used = s.cpu - (before.has(pid) ? before.get(pid).cpu : 0);
    total += used;
    kinds[s.kind] = (kinds[s.kind] || 0) + used;
  }
  const percent = (v) => (100 * v / seconds).toFixed(1);
  const parts = Object.entries(kinds).filter(([, v]) => v > 0).sort((a, b) => b[1] - a[1]);
  return percent(total) + " % of a core (" + total.toFixed(2) + " s in " + seconds + " s; " +
         parts.map(([k, v]) => k + " " + percent(v)).join(", ") + ")";
}

// A page that only blinks an 8 x 8 cursor in a 640 x 480 canvas at the
// program's rate (151 ms a phase), drawn as the program's page draws: the
// browser's own cost of a blinking cursor.
const blinkingCanvas = `<!doctype html><body style="margin:0;background:#202020">
<canvas width="640" height="480" style="display:block"></canvas><script>
const c = document.querySelector("canvas").getContext("2d", { desynchronized: DESYNCHRONIZED });
c.fillRect(0, 0, 640, 480);
let on = false;
setInterval(() => { on = !on; c.fillStyle = on ? "#fff" : "#000"; c.fillRect(100, 100, 8, 8); }, 151);
</script></body>`;

// The window host (the desktop program) on an Xvfb of its own at the same
// page: its processor time and the X server's over `seconds`.
async function windowHostUse(timbrist, seconds) {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                     { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const number = await new Promise((resolve) => {
    let text = "";
    xvfb.stdio[3].on("data", (d) => { text += d; if (text.includes("\n")) resolve(text.trim()); });
    xvfb.on("exit", () => resolve(""));
  });
  if (!number) return "Xvfb did not start";
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "timbrist-measure-"));
  const disk = path.join(work, "disk");
  fs.mkdirSync(disk);
  for (const name of fs.readdirSync(path.join(__dirname, "..", "..", "disk")))
    fs.copyFileSync(path.join(__dirname, "..", "..", "disk", name), path.join(disk, name));
  const env = { ...process.env, DISPLAY: ":" + number, SDL_VIDEODRIVER: "x11", SDL_AUDIODRIVER: "dummy" };
  const program = spawn(timbrist, ["--no-config", "--module", "sim", "--no-notice", "--disk", disk,
                                   "--printer", path.join(work, "paper.txt")], { env, stdio: "ignore" });
  const xdotool = (...a) => execFileSync("xdotool", a, { env, encoding: "utf8" }).trim();
  try {
    const window = xdotool("search", "--sync", "--name", "^Timbrist$").split("\n")[0];
    xdotool("windowfocus", "--sync", window);
    for (const k of ["Return", "i"]) xdotool("key", k);
    await sleep(8000);  // the system page waits for a key
    const cpu = (pid) => processes().get(String(pid)).cpu;
    const was = [cpu(program.pid), cpu(xvfb.pid)];
    await sleep(seconds * 1000);
    const used = [cpu(program.pid) - was[0], cpu(xvfb.pid) - was[1]];
    return (100 * used[0] / seconds).toFixed(2) + " % of a core (" + used[0].toFixed(2) + " s in " + seconds +
           " s), and the X server meanwhile " + (100 * used[1] / seconds).toFixed(2) + " %";
  } finally {
    program.kill();
    xvfb.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

(async () => {
  const files = ["index.html", "page.js", "timbrist.js", "timbrist.wasm", "timbrist.data"];
  const kb = (names) => Math.round(names.reduce((a, n) => a + fs.statSync(path.join(folder, n)).size, 0) / 1024);
  console.log("download: " + kb(files) + " KB (" + files.map((n) => n + " " + kb([n])).join(", ") + "); the converter when a .syx goes in or out: " + kb(["timbrist-syx.js", "timbrist-syx.wasm"]) + " KB");
  const server = await h.serve(folder);
  const browser = await launch();

  const first = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext();
    const page = await h.openPage(context, server.url + "?module=sim&no-notice");
    await page.firstPicture;
    first.push(await page.evaluate(() => timbristPage.firstPictureAt));
    await context.close();
  }
  console.log("load to first picture: median " + Math.round(median(first)) + " ms of 5 (" + first.map(Math.round).join(", ") + ")");

  // The processor time of every process of the headless browser, each page
  // in a fresh context of the same browser, and the window host's.
  {
    const context = await browser.newContext();
    const page = await h.openPage(context, server.url + "?module=sim&no-notice");
    await page.firstPicture;
    for (const k of ["Enter", "i"]) await page.keyboard.press(k);
    await sleep(8000);  // the system page waits for a key
    console.log("the tab waiting for a key on the system page: " + await browserUse(seconds));
    await context.close();
  }
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url + "?no-notice");
    await page.waitForSelector("#start-button");
    await sleep(3000);
    console.log("the same browser showing the start panel (no program): " + await browserUse(seconds));
    await context.close();
  }
  for (const desynchronized of [true, false]) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.setContent(blinkingCanvas.replace("DESYNCHRONIZED", String(desynchronized)));
    await sleep(3000);
    console.log("a page blinking an 8 x 8 cursor in a canvas" + (desynchronized ? " (desynchronized, as the program's page)" : " (a plain canvas)") + ": " + await browserUse(seconds));
    await context.close();
  }
  if (args.timbrist) console.log("the window host at the system page under Xvfb: " + await windowHostUse(path.resolve(args.timbrist), seconds));

  {
    const context = await browser.newContext();
    await context.addInitScript(standIn);
    const page = await context.newPage();
    await page.goto(server.url + "?no-notice");
    await page.waitForSelector('#midi-in option[value="Test MT-32"]', { state: "attached" });
    await page.selectOption("#midi-out", "Test MT-32");
    await page.selectOption("#midi-in", "Test MT-32");
    await page.click("#start-button");
    await page.waitForFunction(() => timbristPage.frames > 0);
    for (const k of ["Enter", "i"]) await page.keyboard.press(k);
    await sleep(6000);
    for (const k of ["t", "ArrowRight"]) await page.keyboard.press(k);
    await sleep(1500);
    for (const k of ["l", "l", ..."STARTER"]) await page.keyboard.press(k);
    await page.evaluate(() => {
      const fake = window.fakeMidi, send = fake.out;
      fake.timed = [];
      const original = fake.sent.push.bind(fake.sent);
      fake.sent.push = (m) => { fake.timed.push({ at: performance.now(), m }); return original(m); };
      window.enterAt = performance.now();
    });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.fakeMidi.timed.filter((t) => t.m[4] === 0x12 && t.m[5] === 0x08).length >= 64, null, { timeout: 120000 });
    await sleep(500);
    const r = await page.evaluate(() => {
      const bank = window.fakeMidi.timed.filter((t) => t.m[4] === 0x12 && (t.m[5] === 0x08 || t.m[5] === 0x04));
      const bytes = window.fakeMidi.timed.filter((t) => t.at <= bank[bank.length - 1].at).reduce((a, t) => a + t.m.length, 0);
      return { took: bank[bank.length - 1].at - window.enterAt, fromFirst: bank[bank.length - 1].at - bank[0].at, messages: bank.length, bytes };
    });
    console.log("SendBank of 64 slots through the page's link: " + Math.round(r.took) + " ms from Enter to the last slot (" + Math.round(r.fromFirst) + " ms from the first), " + r.messages + " data sets; the wire time of the " + r.bytes + " bytes sent meanwhile: " + Math.round(r.bytes * 0.32) + " ms");
    await context.close();
  }
  await browser.close();
  server.close();
})();
