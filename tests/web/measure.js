// The web page's figures for the README (not a test): the download, the
// time from the page's load to the first picture, the processor time of the
// tab while the program waits for a key, and a SendBank through the Web MIDI
// link against its wire time. Run after scripts/web --build-only:
//   node tests/web/measure.js --page build-web [--seconds 10]
"use strict";
const fs = require("fs");
const path = require("path");
const { launch } = require("./browser");
const h = require("./harness");
const { standIn } = require("./fake_midi");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const folder = path.resolve(args.page || "build-web"), seconds = Number(args.seconds || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));  // a measurement's own span, not a test's wait
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The processor time (user and system, in seconds) of this process's children: the browser.
function childrenCpu() {
  const tick = 100;  // USER_HZ
  const parents = new Map();
  for (const pid of fs.readdirSync("/proc").filter((n) => /^[0-9]+$/.test(n))) {
    try {
      const stat = fs.readFileSync("/proc/" + pid + "/stat", "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(pid, { ppid: f[1], cpu: (Number(f[11]) + Number(f[12])) / tick });
    } catch (e) { /* gone */ }
  }
  const mine = (pid) => { for (let p = pid; p && p !== "0" && p !== "1"; p = (parents.get(p) || {}).ppid) if (p === String(process.pid)) return true; return false; };
  let total = 0;
  for (const [pid, s] of parents) if (pid !== String(process.pid) && mine(pid)) total += s.cpu;
  return total;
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

  {
    const context = await browser.newContext();
    const page = await h.openPage(context, server.url + "?module=sim&no-notice");
    await page.firstPicture;
    for (const k of ["Enter", "i"]) await page.keyboard.press(k);
    await sleep(8000);  // the system page waits for a key
    const before = childrenCpu();
    await sleep(seconds * 1000);
    const used = childrenCpu() - before;
    console.log("the tab waiting for a key on the system page: " + (100 * used / seconds).toFixed(1) + " % of a core (" + used.toFixed(2) + " s in " + seconds + " s, every process of the headless browser)");
    await context.close();
  }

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
