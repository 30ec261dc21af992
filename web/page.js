// The page around the PC (platform/hosts/host_web.cpp): the start panel, the
// canvas, the keyboard and mouse, the speaker, Web MIDI, drive C: in the
// browser's storage and the files going in and out. The program calls in
// through Module.timbrist; the page never calls into the program while it
// runs, it queues what the PC takes when it next waits.
"use strict";

const params = new URLSearchParams(location.search);
const canvas = document.getElementById("screen");
// Desynchronized: the canvas reaches the screen without a turn of the page's
// own drawing, which costs the browser about half as much for each changed
// picture (a blinking cursor is six of them a second); browsers without the
// hint draw as before.
const context = canvas.getContext("2d", { desynchronized: true });
const messageBox = document.getElementById("message");
const loadStart = performance.now();

// Options of the URL the page itself acts on as well as the PC.
const wantedScale = parseInt(params.get("scale") || "0", 10);

function say(text) {
  messageBox.textContent = messageBox.textContent ? messageBox.textContent + "\n" + text : text;
}

// ---- What the program calls ------------------------------------------------------

const page = {
  input: [],        // keys and mouse, taken by the PC at its next wait
  waker: null,      // ends the PC's wait in progress
  frames: 0,        // pictures drawn (tests wait on this)
  logLines: [],     // the lines the headless host would log
  lost: 0,          // what closing the tab would lose (pc::UnsavedWorkNow)
  question: "",
  midi: { access: null, out: null, in: null, outName: "", inName: "", bytes: [] },
  diskFolder: "/disk",
  choice: { module: "none", out: "", in: "" },
};
window.timbristPage = page;

// A wait of the PC: a timer, or the next input, whichever comes first.
const channel = new MessageChannel();
let channelResolve = null;
channel.port1.onmessage = () => { const r = channelResolve; channelResolve = null; if (r) r(); };
page.wait = (ms) => new Promise((resolve) => {
  if (page.input.length || page.midi.bytes.length) return resolve();
  if (ms <= 0) { channelResolve = resolve; channel.port2.postMessage(0); return; }
  const timer = setTimeout(() => { page.waker = null; resolve(); }, ms);
  page.waker = () => { clearTimeout(timer); page.waker = null; resolve(); };
});
function wake() { if (page.waker) page.waker(); }

// One queued input into the PC's fields; 0 when none waits.
page.nextInput = (fields, codePtr, keyPtr, textBytes) => {
  const e = page.input.shift();
  if (!e) return 0;
  const f = fields >> 2;
  if (e.kind === 1) {
    Module.HEAP32[f] = e.mods;
    Module.stringToUTF8(e.code, codePtr, textBytes);
    Module.stringToUTF8(e.key, keyPtr, textBytes);
  } else if (e.kind === 2) {
    Module.HEAP32[f] = e.x; Module.HEAP32[f + 1] = e.y;
  } else {
    Module.HEAP32[f] = e.buttons;
  }
  return e.kind;
};

// The picture at one canvas pixel a pixel, shown at whole multiples: the
// whole picture's pixels lie at ptr, and `count` rectangles (x, y, w, h at
// rects) say which of them have changed since the last picture.
let pixelsOf = null;  // the ImageData over the program's memory, while that stays
page.draw = (ptr, width, height, rects, count) => {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width; canvas.height = height;
    layout();
  }
  const buffer = Module.HEAPU8.buffer;
  if (!pixelsOf || pixelsOf.buffer !== buffer || pixelsOf.ptr !== ptr ||
      pixelsOf.image.width !== width || pixelsOf.image.height !== height) {
    const pixels = new Uint8ClampedArray(buffer, ptr, width * height * 4);
    pixelsOf = { buffer, ptr, image: new ImageData(pixels, width, height) };
  }
  const at = Module.HEAP32;
  for (let i = 0, r = rects >> 2; i < count; ++i, r += 4)
    context.putImageData(pixelsOf.image, 0, 0, at[r], at[r + 1], at[r + 2], at[r + 3]);
  if (page.frames++ === 0) {
    page.firstPicture = performance.now() - loadStart;
    page.firstPictureAt = performance.now();  // since the page was asked for
    console.log("timbrist first-picture " + Math.round(page.firstPicture) + " ms");
  }
  window.dispatchEvent(new Event("timbrist-frame"));
};

// The canvas at the largest whole multiple of the picture's width that fits,
// at a monitor's 4:3 as the window shows it; pixels stay sharp.
function layout() {
  const main = canvas.parentElement;
  const w = canvas.width, h = canvas.height;
  let k = Math.max(1, Math.floor(Math.min(main.clientWidth / w, main.clientHeight / (w * 0.75))));
  if (wantedScale > 0) k = wantedScale;
  canvas.style.width = w * k + "px";
  canvas.style.height = Math.round(w * k * 0.75) + "px";
}
window.addEventListener("resize", layout);

// The speaker: a quiet square wave through Web Audio, made at the first
// key or click (a page may sound only after the user has done something).
// A running audio context keeps the browser's audio thread and its audio
// service busy even while it is silent: after kQuietMs of silence it is
// suspended, and the next tone resumes it.
const kQuietMs = 1000;
let audio = null, oscillator = null, gain = null, audioAsleep = false, quietTimer = null;
function openAudio() {
  if (audio) return;
  try {
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    gain = audio.createGain();
    oscillator.type = "square";
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    quietFromNow();
  } catch (error) { audio = null; }
}
function quietFromNow() {
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => {
    quietTimer = null;
    audioAsleep = true;
    audio.suspend().catch(() => {});
  }, kQuietMs);
}
page.speaker = (hz) => {
  page.lastSpeaker = hz;
  if (!audio) return;
  if (hz) {
    clearTimeout(quietTimer);
    quietTimer = null;
    if (audioAsleep) { audioAsleep = false; audio.resume().catch(() => {}); }
    oscillator.frequency.setValueAtTime(hz, audio.currentTime);
  } else {
    quietFromNow();
  }
  gain.gain.setValueAtTime(hz ? 0.05 : 0, audio.currentTime);
};

page.log = (kind, text) => {
  const line = kind + (text ? " " + text : "");
  page.logLines.push(line);
  if (kind === "exit") console.log("timbrist " + line);
};

page.unsavedWork = (lost, question) => { page.lost = lost; page.question = question; };
page.pointer = (visible) => { canvas.style.cursor = visible ? "default" : "none"; };

// ---- The command line --------------------------------------------------------------

// The URL's parameters as name and value lines (?adapter=cga&no-notice).
page.urlOptions = () => {
  const lines = [];
  for (const [name, value] of params) lines.push(name, value);
  if (page.choice.module === "sim" && !params.has("module")) lines.push("module", "sim");
  return lines;
};
page.midiChoice = () => page.choice.module === "ports"
  ? [page.choice.out, page.choice.in] : ["", ""];

page.ended = (code) => {
  page.exitCode = code;
  syncDisk();
  say(code === 0 ? "The PC is switched off. Reload the page to start it again."
                 : "The PC has stopped (exit code " + code + "). Reload the page to start again.");
  window.dispatchEvent(new Event("timbrist-ended"));
};

// ---- Keyboard and mouse -------------------------------------------------------------

// Keys the page leaves to the browser: its own full screen and tools.
const browserKeys = new Set(["F11", "F12"]);
function inSidePanel(target) { return target.closest && target.closest("aside, #start"); }
document.addEventListener("keydown", (e) => {
  if (!page.started || page.exitCode !== undefined || inSidePanel(e.target)) return;
  if (browserKeys.has(e.code) || e.metaKey) return;
  openAudio();
  e.preventDefault();
  const mods = (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
               (e.getModifierState && e.getModifierState("AltGraph") ? 8 : 0);
  page.input.push({ kind: 1, code: e.code, key: e.key, mods });
  wake();
});
function pixelOf(e) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.min(canvas.width - 1, Math.max(0, Math.floor((e.clientX - r.left) * canvas.width / r.width))),
    y: Math.min(canvas.height - 1, Math.max(0, Math.floor((e.clientY - r.top) * canvas.height / r.height))),
  };
}
function mouse(e) {
  const p = pixelOf(e);
  page.input.push({ kind: 2, x: p.x, y: p.y });
  if (e.type !== "mousemove") {
    openAudio();
    // DOM buttons: 1 left, 2 right; the PC's: bit 0 left, bit 1 right.
    page.input.push({ kind: 3, buttons: (e.buttons & 1) | (e.buttons & 2) });
    canvas.focus();
  }
  wake();
}
canvas.addEventListener("mousemove", mouse);
canvas.addEventListener("mousedown", mouse);
canvas.addEventListener("mouseup", mouse);
canvas.addEventListener("contextmenu", (e) => e.preventDefault());

// Closing the tab with unsaved work: the browser's own question.
window.addEventListener("beforeunload", (e) => {
  if (!page.lost || page.exitCode !== undefined) return;
  e.preventDefault();
  e.returnValue = page.question;
  return page.question;
});

// ---- Web MIDI ---------------------------------------------------------------------

function portList(map) { return Array.from(map.values()); }
// A port by its exact name, its number in the list (1 is the first), or a
// part of its name, as the desktop takes --midi-out and --midi-in.
function findPort(map, name) {
  const ports = portList(map).filter((p) => p.state !== "disconnected");
  return ports.find((p) => p.name === name) ||
         (/^[0-9]+$/.test(name) ? ports[parseInt(name, 10) - 1] : undefined) ||
         ports.find((p) => p.name.toLowerCase().includes(name.toLowerCase()));
}
function attachIn(port) {
  page.midi.in = port;
  port.onmidimessage = (e) => {
    for (const byte of e.data) page.midi.bytes.push(byte);
    wake();
  };
  if (port.open) port.open().catch(() => {});
}
page.midiOpen = (outName, inName) => {
  const m = page.midi, access = m.access;
  if (!access) return "the browser gave no MIDI access (Web MIDI with exclusive messages)";
  const names = (map) => portList(map).map((p, i) => (i + 1) + " " + p.name).join(", ") || "none";
  if (outName) {
    const port = findPort(access.outputs, outName);
    if (!port) return "no MIDI output port '" + outName + "' (the outputs: " + names(access.outputs) + ")";
    m.out = port; m.outName = port.name;
    if (port.open) port.open().catch(() => {});
  }
  if (inName) {
    const port = findPort(access.inputs, inName);
    if (!port) return "no MIDI input port '" + inName + "' (the inputs: " + names(access.inputs) + ")";
    attachIn(port); m.inName = port.name;
  }
  // A port that goes away is a pulled cable; the PC looks for it again.
  access.onstatechange = (e) => {
    const port = e.port;
    if (port.state !== "disconnected") return;
    if (port === m.out) m.out = null;
    if (port === m.in) { port.onmidimessage = null; m.in = null; }
    wake();
  };
  return "";
};
page.midiSend = (bytes) => {
  const out = page.midi.out;
  if (!out) return false;
  try { out.send(bytes); return true; } catch (error) { return false; }
};
page.midiTake = (ptr, room) => {
  const bytes = page.midi.bytes;
  const n = Math.min(room, bytes.length);
  for (let i = 0; i < n; ++i) Module.HEAPU8[ptr + i] = bytes[i];
  bytes.splice(0, n);
  return n;
};
page.midiConnected = () => {
  const m = page.midi;
  return (!m.outName || m.out !== null) && (!m.inName || m.in !== null);
};
// Ports found again by their names.
page.midiLookAgain = () => {
  const m = page.midi, access = m.access;
  if (!access) return;
  if (m.outName && !m.out) {
    const port = portList(access.outputs).find((p) => p.name === m.outName && p.state === "connected");
    if (port) m.out = port;
  }
  if (m.inName && !m.in) {
    const port = portList(access.inputs).find((p) => p.name === m.inName && p.state === "connected");
    if (port) attachIn(port);
  }
};

// ---- Drive C: --------------------------------------------------------------------

let syncing = false, syncAgain = false;
function syncDisk() {
  if (!Module.FS) return;
  if (syncing) { syncAgain = true; return; }
  syncing = true;
  Module.FS.syncfs(false, (error) => {
    syncing = false;
    if (error) say("Drive C: could not be kept in the browser's storage: " + error);
    window.dispatchEvent(new Event("timbrist-disk-kept"));
    if (syncAgain) { syncAgain = false; syncDisk(); }
  });
}
let syncTimer = null;
// A change of drive C: is still on its way to the storage.
page.diskBusy = () => syncing || syncAgain || syncTimer !== null;
function diskChanged(path) {
  if (!path.startsWith(page.diskFolder + "/")) return;
  clearTimeout(syncTimer);
  syncTimer = setTimeout(() => { syncTimer = null; syncDisk(); }, 50);
  listFiles();
}
page.mountDisk = async (folder) => {
  const FS = Module.FS;
  page.diskFolder = folder;
  FS.mkdir(folder);
  FS.mount(Module.IDBFS, {}, folder);
  await new Promise((resolve) => FS.syncfs(true, (error) => {
    if (error) say("The browser's storage cannot be read: drive C: starts empty. (" + error + ")");
    resolve();
  }));
  // The first visit: drive C: is the shipped disk.
  const marker = folder + "/.timbrist-disk";
  if (!FS.analyzePath(marker).exists) {
    for (const name of FS.readdir("/shipped")) {
      if (name === "." || name === "..") continue;
      FS.writeFile(folder + "/" + name, FS.readFile("/shipped/" + name));
    }
    FS.writeFile(marker, "drive C: of Timbrist\n");
  }
  FS.mkdir("/paper");
  // A file closed, renamed or removed on drive C: is kept in the storage.
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = (stream) => { const path = stream.path; close(stream); if (path) diskChanged(path); };
  FS.rename = (from, to) => { rename(from, to); diskChanged(to); };
  FS.unlink = (path) => { unlink(path); diskChanged(path); };
  syncDisk();
  listFiles();
};

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type: type || "application/octet-stream" }));
  const a = document.createElement("a");
  a.href = url; a.download = name;
  document.body.appendChild(a); a.click(); a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The files of drive C: as the program sees them (8.3 names), each to download.
function listFiles() {
  const list = document.getElementById("files");
  if (!Module.FS) return;
  list.textContent = "";
  const names = Module.FS.readdir(page.diskFolder).filter((n) => dosName(n) === n).sort();
  for (const name of names) {
    const li = document.createElement("li");
    li.textContent = name + " ";
    const get = document.createElement("button");
    get.textContent = "download";
    get.onclick = () => download(name, Module.FS.readFile(page.diskFolder + "/" + name));
    li.appendChild(get);
    if (/\.(BNK|MTS)$/.test(name)) {
      const syx = document.createElement("button");
      syx.textContent = "as .syx";
      syx.onclick = () => exportSyx(name);
      li.appendChild(syx);
    }
    list.appendChild(li);
  }
}

// A name as DOS has it: upper case, 8 characters and 3 of extension; ""
// when nothing of it is left.
function dosName(name) {
  const upper = name.toUpperCase();
  const dot = upper.lastIndexOf(".");
  const clean = (s) => s.replace(/[^A-Z0-9_$~!#%&'(){}@^-]/g, "");
  const base = clean(dot < 0 ? upper : upper.slice(0, dot)).slice(0, 8);
  const ext = dot < 0 ? "" : clean(upper.slice(dot + 1)).slice(0, 3);
  return base ? base + (ext ? "." + ext : "") : "";
}

// The converter (timbrist-syx), a fresh module for each conversion.
async function convert(args, input, inputName, outputName) {
  const lines = [];
  const syx = await TimbristSyx({
    print: (t) => lines.push(t), printErr: (t) => lines.push(t),
    locateFile: (f) => f,
  });
  syx.FS.writeFile("/" + inputName, input);
  try { syx.callMain(args); } catch (e) { /* the converter's exit */ }
  const made = syx.FS.analyzePath("/" + outputName).exists ? syx.FS.readFile("/" + outputName) : null;
  return { made, lines };
}
let converterLoaded = null;
function loadConverter() {
  if (!converterLoaded) converterLoaded = new Promise((resolve, reject) => {
    const s = document.createElement("script");
    s.src = "timbrist-syx.js"; s.onload = resolve; s.onerror = reject;
    document.head.appendChild(s);
  });
  return converterLoaded;
}
async function exportSyx(name) {
  await loadConverter();
  const out = name.replace(/\.[A-Z]+$/, ".syx");
  const result = await convert(["export", "/" + name, "/" + out],
                               Module.FS.readFile(page.diskFolder + "/" + name), name, out);
  if (result.lines.length) say(result.lines.join("\n"));
  if (result.made) download(out, result.made);
}

// A file into drive C:: a bank or set-up as it is, a .syx or a MIDI file
// through the converter's import (into a bank, or a set-up where it holds no
// timbre).
async function putFile(file) {
  try {
    await takeFile(file);
  } finally {
    window.dispatchEvent(new Event("timbrist-file-in"));
  }
}
async function takeFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = dosName(file.name);
  if (!name) return say(file.name + ": no DOS name can be made of it");
  if (/\.(BNK|MTS)$/.test(name)) {
    Module.FS.writeFile(page.diskFolder + "/" + name, bytes);
    diskChanged(page.diskFolder + "/" + name);
    say(file.name + " is on drive C: as " + name);
  } else if (/\.(SYX|MID|MIDI)$/i.test(file.name)) {
    await loadConverter();
    const base = name.replace(/\..*$/, "");
    const input = "IN" + (/\.SYX$/i.test(file.name) ? ".syx" : ".mid");
    for (const ext of [".BNK", ".MTS"]) {
      const result = await convert(["import", "/" + input, "/" + base + ext], bytes, input, base + ext);
      if (!result.made) continue;
      Module.FS.writeFile(page.diskFolder + "/" + base + ext, result.made);
      diskChanged(page.diskFolder + "/" + base + ext);
      return say(file.name + " imported as " + base + ext + "\n" + result.lines.join("\n"));
    }
    say(file.name + ": nothing in it for a bank or a set-up");
  } else {
    say(file.name + ": drive C: takes .BNK and .MTS files, and .syx and .mid through the import");
  }
}
document.getElementById("file-picker").addEventListener("change", async (e) => {
  for (const file of e.target.files) await putFile(file);
  e.target.value = "";
});
document.body.addEventListener("dragover", (e) => { e.preventDefault(); document.body.classList.add("dragging"); });
document.body.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
document.body.addEventListener("drop", async (e) => {
  e.preventDefault();
  document.body.classList.remove("dragging");
  if (!Module.FS) return say("Drive C: is not there before the PC starts");
  for (const file of e.dataTransfer.files) await putFile(file);
});
document.getElementById("download-paper").addEventListener("click", () => {
  const FS = Module.FS;
  if (!FS || !FS.analyzePath("/paper/LPT1.PRN").exists) return say("Nothing has been printed yet.");
  download("LPT1.txt", FS.readFile("/paper/LPT1.PRN"), "text/plain");
});

// ---- The start panel and the PC's start ----------------------------------------

var Module = {
  canvas,
  timbrist: page,
  print: (text) => console.log(text),
  printErr: (text) => {
    console.log(text);
    if (text.startsWith("timbrist:")) say(text.slice(10));
  },
};

function startProgram() {
  page.started = true;  // keys wait in the queue until the PC takes them
  document.getElementById("start").hidden = true;
  canvas.style.display = "block";
  layout();
  canvas.focus();
  const s = document.createElement("script");
  s.src = "timbrist.js";
  document.body.appendChild(s);
}

function fillPorts(select, map, remembered) {
  select.textContent = "";
  const none = new Option("(none)", "");
  select.add(none);
  for (const port of portList(map)) {
    const o = new Option(port.name, port.name);
    if (port.name === remembered) o.selected = true;
    select.add(o);
  }
}

async function showStartPanel() {
  const panel = document.getElementById("start");
  const note = document.getElementById("midi-note");
  const outSelect = document.getElementById("midi-out"), inSelect = document.getElementById("midi-in");
  const remembered = JSON.parse(localStorage.getItem("timbrist.start") || "{}");
  panel.hidden = false;
  if (remembered.module) {
    for (const r of document.getElementsByName("module")) r.checked = r.value === remembered.module;
  }
  if (!navigator.requestMIDIAccess) {
    note.textContent = "This browser has no Web MIDI: the simulated module or DEMO mode only.";
  } else {
    try {
      const access = await navigator.requestMIDIAccess({ sysex: true });
      page.midi.access = access;
      const refill = () => {
        fillPorts(outSelect, access.outputs, outSelect.value || remembered.out);
        fillPorts(inSelect, access.inputs, inSelect.value || remembered.in);
      };
      refill();
      access.addEventListener("statechange", refill);
      note.textContent = access.outputs.size ? "" : "No MIDI output is there now; ports plugged in appear here.";
    } catch (error) {
      note.textContent = "No MIDI access with exclusive messages: " + error.message;
    }
  }
  window.dispatchEvent(new Event("timbrist-start-panel"));
  document.getElementById("start-button").onclick = () => {
    const module = Array.from(document.getElementsByName("module")).find((r) => r.checked).value;
    page.choice = { module, out: outSelect.value, in: inSelect.value };
    localStorage.setItem("timbrist.start", JSON.stringify(page.choice));
    startProgram();
  };
}

// ?module=sim starts at once with the simulated module, as does any choice
// of a module in the URL; otherwise the start panel asks.
if (params.has("module")) {
  startProgram();
} else {
  showStartPanel();
}
