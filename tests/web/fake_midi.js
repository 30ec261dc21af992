// The Web MIDI link in Chromium. This machine has no MIDI port, so the test
// page stands in a port object of its own behind the Web MIDI API:
// navigator.requestMIDIAccess gives a MIDIAccess with one output and one
// input named "Test MT-32", made by the test (below), not by the browser.
// Everything else is the real page and the real program: the start panel
// chooses the ports, the link sends whole messages through output.send, the
// test's "module" answers timbre requests with data sets delivered in small
// pieces (which the link must join), and the ports go away and come back
// as an unplugged interface does (state "disconnected", then "connected",
// with statechange events).
"use strict";
const fs = require("fs");
const path = require("path");

// Runs in the page before its own script.
function standIn() {
  class Port extends EventTarget {
    constructor(type, id) {
      super();
      Object.assign(this, { type, id, name: "Test MT-32", manufacturer: "the test", version: "1",
                            state: "connected", connection: "closed" });
    }
    open() { this.connection = "open"; return Promise.resolve(this); }
    close() { this.connection = "closed"; return Promise.resolve(this); }
  }
  const fake = { sent: [], requests: 0, pieces: 0, sysexAsked: null, inFlight: 0 };
  const output = new Port("output", "test-out"), input = new Port("input", "test-in");
  output.send = (data) => {
    if (output.state !== "connected") throw new DOMException("the port is disconnected", "InvalidStateError");
    const bytes = Array.from(data);
    fake.sent.push(bytes);
    answer(bytes);
  };
  input.onmidimessage = null;
  // A piece of what the module sends, as the browser would hand it over.
  const deliver = (bytes) => { if (input.state === "connected" && input.onmidimessage) input.onmidimessage({ data: new Uint8Array(bytes) }); };
  const access = new EventTarget();
  Object.assign(access, { inputs: new Map([[input.id, input]]), outputs: new Map([[output.id, output]]),
                          sysexEnabled: true, onstatechange: null });
  const fire = (port) => {
    const e = new Event("statechange");
    e.port = port;
    access.dispatchEvent(e);
    if (access.onstatechange) access.onstatechange(e);
  };
  // The module's timbre memory: slot n (1..64) named "WEB PC nn", the rest 0.
  const timbre = (slot) => {
    const t = new Array(246).fill(0);
    const name = ("WEB PC " + String(slot).padStart(2, "0")).padEnd(10, " ");
    for (let i = 0; i < 10; ++i) t[i] = name.charCodeAt(i);
    return t;
  };
  fake.timbre = timbre;
  // An RQ1 for timbre memory (area 08, two address steps of 128 a slot) is
  // answered with one DT1, delivered 7 bytes a piece (37 MIDI events, in two
  // tasks: a browser hands a long message over in pieces, and late pieces
  // would miss the program's wait for the reply).
  function answer(m) {
    if (m.length !== 13 || m[0] !== 0xF0 || m[1] !== 0x41 || m[3] !== 0x16 || m[4] !== 0x11 || m[5] !== 0x08) return;
    ++fake.requests;
    const slot = m[6] / 2 + 1, data = timbre(slot);
    const body = [0x08, m[6], m[7], ...data];
    const sum = body.reduce((a, b) => a + b, 0);
    const reply = [0xF0, 0x41, m[2], 0x16, 0x12, ...body, (128 - (sum % 128)) % 128, 0xF7];
    ++fake.inFlight;
    let at = 0;
    const pieces = (until) => {
      for (; at < Math.min(until, reply.length); at += 7) { deliver(reply.slice(at, at + 7)); ++fake.pieces; }
      if (at >= reply.length) --fake.inFlight;
    };
    setTimeout(() => { pieces(126); setTimeout(() => pieces(reply.length), 1); }, 2);
  }
  fake.unplug = () => { output.state = input.state = "disconnected"; fire(output); fire(input); };
  fake.plug = () => { output.state = input.state = "connected"; fire(output); fire(input); };
  window.fakeMidi = fake;
  navigator.requestMIDIAccess = (options) => {
    fake.sysexAsked = !!(options && options.sysex);
    return Promise.resolve(access);
  };
}

const hex = (bytes) => bytes.map((b) => b.toString(16).toUpperCase().padStart(2, "0")).join(" ");

function test({ timbrist, session, check, h }) {
  return async ({ context, url }) => {
    // The headless host for the same start, with the cable pulled and put back.
    const start = session("default").split("screenshot system-page")[0] + "screenshot system-page\n";
    const script = start + fs.readFileSync(path.join(__dirname, "sessions", "cable.txt"), "utf8");
    const headless = h.runHeadless(timbrist, script, { args: ["--no-notice", "--module", "sim"] });
    check(headless.code === 0, "the headless run ended with " + headless.code + ": " + headless.stderr);
    const beforeUnplug = headless.log.slice(0, headless.log.findIndex((l) => / screenshot system-page$/.test(l)) + 1);
    const wantSent = h.logLinesOf(beforeUnplug, "midi-out");

    await context.addInitScript(standIn);
    const page = await context.newPage();
    page.consoleLines = [];
    page.on("console", (m) => page.consoleLines.push(m.text()));
    await page.goto(url + "?no-notice");
    await page.waitForSelector('#midi-in option[value="Test MT-32"]', { state: "attached" });
    check(await page.evaluate(() => window.fakeMidi.sysexAsked) === true, "the page asks for exclusive messages");
    await page.selectOption("#midi-out", "Test MT-32");
    await page.selectOption("#midi-in", "Test MT-32");
    await page.click("#start-button");
    const events = h.parseScript(start);
    await h.playSession(page, events, headless.screens);

    // Sending: every message whole, in one send, as the headless card sent it
    // (the last of the start's go out after the page is drawn).
    await page.waitForFunction((n) => window.fakeMidi.sent.length >= n, wantSent.length);
    const sent = await page.evaluate(() => window.fakeMidi.sent);
    check(sent.length === wantSent.length, "the page sent " + sent.length + " messages, the headless host " + wantSent.length);
    sent.forEach((m, i) => check("midi-out " + hex(m) === wantSent[i], "message " + (i + 1) + ": " + hex(m) + " against " + wantSent[i]));

    // The cable pulled: the program says so; put back: it finds the port again.
    await page.evaluate(() => window.fakeMidi.unplug());
    // The message line (the command line's box), where the program tells of
    // the cable: the rest of the screen has the part's cursor, whose blink
    // stops while the message is shown, at a phase real time decides.
    const messageLine = { x: 304, y: 292, w: 328, h: 20 };
    const compare = async (name, what) => {
      const differs = await h.canvasEquals(page, path.join(headless.screens, name + ".png"), 30000, messageLine);
      if (differs) await h.saveCanvas(page, path.join(headless.work, "page-" + name + ".png"));
      check(!differs, what + ": " + differs + " (the page's canvas and the headless host's in " + headless.work + ")");
    };
    await compare("unplugged", "with the port gone");
    await page.evaluate(() => window.fakeMidi.plug());
    await compare("plugged", "with the port back");

    // The bank from the module through the port found again, its replies in
    // 7-byte pieces: T, bank 2 (Right), G; then S, S, GOT, Enter saves it.
    for (const key of ["t", "ArrowRight", "g"]) await page.keyboard.press(key);
    await page.waitForFunction(() => window.fakeMidi.requests === 64 && window.fakeMidi.inFlight === 0, null, { timeout: 60000 })
      .catch(async (e) => { throw new Error(e.message + ": " + await page.evaluate(() => JSON.stringify({ requests: window.fakeMidi.requests, last: window.fakeMidi.sent.slice(-3) }))); });
    for (const key of ["s", "s", "G", "O", "T", "Enter"]) await page.keyboard.press(key);
    await page.waitForFunction(() => Module.FS.analyzePath("/disk/GOT.BNK").exists && !timbristPage.diskBusy(), null, { timeout: 30000 });
    const bank = await page.evaluate(() => Array.from(Module.FS.readFile("/disk/GOT.BNK")));
    const pieces = await page.evaluate(() => window.fakeMidi.pieces);
    check(pieces >= 64 * 37, "the replies came in " + pieces + " pieces");
    check(bank.length === 16384, "GOT.BNK has " + bank.length + " bytes");
    const timbre = await page.evaluate(() => [1, 2, 64].map((s) => window.fakeMidi.timbre(s)));
    [1, 2, 64].forEach((slot, i) => {
      const got = bank.slice((slot - 1) * 256, (slot - 1) * 256 + 246);
      check(hex(got) === hex(timbre[i]), "slot " + slot + " of GOT.BNK is not the module's timbre: " + hex(got.slice(0, 12)));
    });
  };
}

module.exports = { test, standIn };
