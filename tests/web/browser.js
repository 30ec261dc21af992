// Debian's Chromium, headless, driven by playwright-core (pinned by
// package-lock.json): nothing is downloaded; the browser is the one on PATH
// or the one TIMBRIST_CHROMIUM names.
"use strict";
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");

function chromiumPath() {
  if (process.env.TIMBRIST_CHROMIUM) return process.env.TIMBRIST_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
    } catch (e) { /* the next name */ }
  }
  throw new Error("no chromium on PATH (Debian's package chromium); TIMBRIST_CHROMIUM names another");
}

async function launch() {
  const args = ["--headless", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

module.exports = { launch, chromiumPath };
