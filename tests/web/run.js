// The web page's tests in Debian's Chromium, headless (scripts/test runs them):
//   node tests/web/run.js --timbrist BUILD/timbrist --syx BUILD/timbrist-syx --page build-web [--only NAME]
// Each test types a session into the page and compares what the page did
// with what the headless host does for the same script.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { launch } = require("./browser");
const h = require("./harness");
const fakeMidi = require("./fake_midi");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const needed of ["timbrist", "syx", "page"])
  if (!args[needed]) { console.error("run.js: --" + needed + " is needed"); process.exit(2); }
const timbrist = path.resolve(args.timbrist), syx = path.resolve(args.syx), pageFolder = path.resolve(args.page);
const sessions = path.join(__dirname, "sessions");
const session = (name) => fs.readFileSync(path.join(sessions, name + ".txt"), "utf8");
const shippedDisk = path.join(__dirname, "..", "..", "disk");
const shipped = (name) => fs.readFileSync(path.join(shippedDisk, name));

function check(condition, what) { if (!condition) throw new Error(what); }
function sameBytes(a, b, what) {
  check(Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0,
        what + ": " + a.length + " bytes against " + b.length + ", first difference at byte " +
        Buffer.from(a).findIndex((x, i) => x !== Buffer.from(b)[i]));
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// ---- The screen ------------------------------------------------------------------

for (const adapter of ["vga", "cga", "herc"]) {
  test("the default session on " + adapter + " shows what the headless host shows", async ({ context, url }) => {
    const script = session("default");
    const headless = h.runHeadless(timbrist, script, { args: ["--adapter", adapter, "--no-notice", "--module", "sim"] });
    check(headless.code === 0, "the headless run ended with " + headless.code + ": " + headless.stderr);
    const page = await h.openPage(context, url + "?adapter=" + adapter + "&no-notice&module=sim");
    await page.firstPicture;
    await h.playSession(page, h.parseScript(script), headless.screens);
  });
}

// ---- MIDI with the simulated module in the page -----------------------------------------

test("with the simulated module in the page, the session's MIDI bytes are the headless host's", async ({ context, url }) => {
  const script = session("default");
  const headless = h.runHeadless(timbrist, script, { args: ["--no-notice", "--module", "sim"] });
  check(headless.code === 0, "the headless run ended with " + headless.code);
  const page = await h.openPage(context, url + "?no-notice&module=sim");
  await page.firstPicture;
  await h.pageEvent(page, "timbrist-ended", () => h.playSession(page, h.parseScript(script), headless.screens));
  const pageLog = await page.evaluate(() => timbristPage.logLines);
  const want = h.logLinesOf(headless.log, "midi-out"), got = h.logLinesOf(pageLog, "midi-out");
  check(want.length > 20, "the headless session sent " + want.length + " messages");
  check(got.length === want.length, "the page sent " + got.length + " messages, the headless host " + want.length);
  want.forEach((line, i) => check(got[i] === line, "message " + (i + 1) + ": the page sent '" + got[i] + "', the headless host '" + line + "'"));
  check(await page.evaluate(() => timbristPage.exitCode) === 0, "the page's run ended with 0");
});

// ---- The speaker ---------------------------------------------------------------------

// A key the system page does not take beeps. The page's audio sleeps while
// the program is quiet (a running audio context keeps the browser busy) and
// wakes for the beep.
test("the speaker's audio sleeps while the program is quiet and wakes for its beep", async ({ context, url }) => {
  const headless = h.runHeadless(timbrist, "wait 1000\nkey Enter\nwait 3000\nkey i\nwait 3000\nscreenshot system-page\nkey z\nwait 500\nkey Q\nkey Y\n", { args: ["--no-notice", "--module", "sim"] });
  check(headless.log.some((l) => / beep$/.test(l)), "the headless host beeps for the key");
  const page = await h.openPage(context, url + "?no-notice&module=sim");
  await page.firstPicture;
  for (const k of ["Enter", "i"]) await page.keyboard.press(k);
  const differs = await h.canvasEquals(page, path.join(headless.screens, "system-page.png"), 30000, { x: 0, y: 0, w: 640, h: 280 });
  check(!differs, "the system page: " + differs);
  const asleep = () => page.waitForFunction(() => audio && audio.state === "suspended" && !timbristPage.lastSpeaker);
  await asleep();
  await page.evaluate(() => {
    window.heard = { tones: [], states: [] };
    const speaker = timbristPage.speaker;
    timbristPage.speaker = (hz) => { heard.tones.push(hz); speaker(hz); };
    audio.addEventListener("statechange", () => heard.states.push(audio.state));
  });
  await page.keyboard.press("z");
  await page.waitForFunction(() => heard.tones.includes(0) && heard.states.includes("running"));
  await asleep();
  const heard = await page.evaluate(() => heard);
  check(heard.tones.some((hz) => hz > 0), "the page sounded no tone: " + JSON.stringify(heard.tones));
  check(heard.states.join(" ").endsWith("running suspended"), "the audio went " + heard.states.join(", "));
});

// ---- Drive C: ----------------------------------------------------------------------

async function dropFile(page, name, bytes) {
  await h.pageEvent(page, "timbrist-file-in", async () => {
    const transfer = await page.evaluateHandle(({ name, b64 }) => {
      const t = new DataTransfer();
      t.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
      return t;
    }, { name, b64: Buffer.from(bytes).toString("base64") });
    await page.dispatchEvent("main", "drop", { dataTransfer: transfer });
  });
}

async function downloadFrom(page, button) {
  const [download] = await Promise.all([page.waitForEvent("download"), button.click()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

const fileButton = (page, name, label) => page.locator("#files li", { hasText: name }).getByRole("button", { name: label });

test("a bank dropped on the page, loaded, edited, saved and downloaded is the headless host's, and kept across a reload", async ({ context, url }) => {
  const bank = shipped("STARTER.BNK");
  const script = session("bank");
  const headless = h.runHeadless(timbrist, script, { args: ["--no-notice", "--module", "sim"], files: { "DROP.BNK": bank } });
  check(headless.code === 0, "the headless run ended with " + headless.code);
  const saved = fs.readFileSync(path.join(headless.disk, "NEW.BNK"));
  check(Buffer.compare(saved, bank) !== 0, "the session changes the bank");

  const page = await h.openPage(context, url + "?no-notice&module=sim");
  await page.firstPicture;
  await dropFile(page, "drop.bnk", bank);
  const closing = () => page.evaluate(() => { const e = new Event("beforeunload", { cancelable: true }); dispatchEvent(e); return e.defaultPrevented; });
  const asked = {};
  await h.pageEvent(page, "timbrist-ended", () => h.playSession(page, h.parseScript(script), headless.screens, async (shot) => {
    if (shot === "system-page" || shot === "inserted") asked[shot] = await closing();
  }));
  check(asked["system-page"] === false, "closing the tab with nothing unsaved does not ask");
  check(asked["inserted"] === true, "closing the tab with bank 1 changed asks first");
  const download = await downloadFrom(page, fileButton(page, "NEW.BNK", "download"));
  check(download.name === "NEW.BNK", "the download is named " + download.name);
  sameBytes(download.bytes, saved, "the downloaded NEW.BNK against the headless host's");

  // The storage is written after the run's last file; a reload finds it.
  await page.waitForFunction(() => !timbristPage.diskBusy());
  await page.reload();
  await page.waitForSelector("#files li >> text=NEW.BNK");
  const kept = await page.evaluate(() => Array.from(Module.FS.readFile("/disk/NEW.BNK")));
  sameBytes(kept, saved, "NEW.BNK after the reload");
  const dropped = await page.evaluate(() => Array.from(Module.FS.readFile("/disk/DROP.BNK")));
  sameBytes(dropped, bank, "DROP.BNK after the reload");
});

test("a bank goes out as .syx as timbrist-syx writes it, and a .syx comes in through its import", async ({ context, url }) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "timbrist-web-syx-"));
  const run = (...a) => { const r = spawnSync(syx, a, { encoding: "utf8" }); check(r.status === 0, "timbrist-syx " + a.join(" ") + ": " + r.stderr); };
  run("export", path.join(shippedDisk, "STARTER.BNK"), path.join(work, "STARTER.syx"));
  run("import", path.join(work, "STARTER.syx"), path.join(work, "ROUND.BNK"));
  const page = await h.openPage(context, url + "?no-notice&module=sim");
  await page.firstPicture;
  await page.waitForSelector("#files li >> text=STARTER.BNK");
  const out = await downloadFrom(page, fileButton(page, "STARTER.BNK", "as .syx"));
  check(out.name === "STARTER.syx", "the download is named " + out.name);
  sameBytes(out.bytes, fs.readFileSync(path.join(work, "STARTER.syx")), "STARTER.syx against timbrist-syx export");
  await dropFile(page, "round.syx", out.bytes);
  const imported = await page.evaluate(() => Array.from(Module.FS.readFile("/disk/ROUND.BNK")));
  sameBytes(imported, fs.readFileSync(path.join(work, "ROUND.BNK")), "ROUND.BNK against timbrist-syx import");
});

// ---- Options -----------------------------------------------------------------------

for (const c of [
  { query: "?module=sim&printer=/dev/lp0", says: "the page has no option --printer" },
  { query: "?module=sim&script=session.txt", says: "the page has no option --script" },
  { query: "?module=sim&adapter=svga", says: "unknown adapter 'svga'" },
]) {
  test("the page refuses " + c.query + " with a message", async ({ context, url }) => {
    const page = await context.newPage();
    await page.goto(url + c.query);
    await page.waitForFunction(() => timbristPage.exitCode !== undefined);
    const message = await page.locator("#message").textContent();
    check(message.includes(c.says), "the page says: " + JSON.stringify(message));
    check(await page.evaluate(() => timbristPage.exitCode) === 2, "the run ends with 2");
  });
}

// ---- Web MIDI ----------------------------------------------------------------------

test("the Web MIDI link sends, joins exclusive pieces, and finds a port that went away and came back", fakeMidi.test({ timbrist, session, check, h }));

// ---- Running them ----------------------------------------------------------------

(async () => {
  const server = await h.serve(pageFolder);
  const browser = await launch();
  let failed = 0;
  for (const t of tests) {
    if (args.only && !t.name.includes(args.only)) continue;
    const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1300, height: 800 } });
    try {
      await t.fn({ context, url: server.url });
      console.log("ok - " + t.name);
    } catch (error) {
      ++failed;
      console.log("not ok - " + t.name + "\n    " + String(error.stack || error).split("\n").join("\n    "));
      for (const p of context.pages()) for (const line of (p.consoleLines || []).slice(-15)) console.log("    console: " + line);
    }
    await context.close();
  }
  await browser.close();
  server.close();
  console.log(failed ? failed + " of the browser tests failed" : "all browser tests passed");
  process.exit(failed ? 1 : 0);
})();
