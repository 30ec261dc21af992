// The README's pictures of the page (docs/web-*.png): the start panel, with
// the test's stand-in MIDI port (fake_midi.js) as the one port there is, and
// the system page with the simulated module. Run after scripts/web --build-only:
//   node tests/web/page-pictures.js --page build-web --out docs
"use strict";
const path = require("path");
const { launch } = require("./browser");
const h = require("./harness");
const { standIn } = require("./fake_midi");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
(async () => {
  const server = await h.serve(path.resolve(args.page || "build-web"));
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 1200, height: 720 } });
  await context.addInitScript(standIn);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('#midi-in option[value="Test MT-32"]', { state: "attached" });
  await page.screenshot({ path: path.join(args.out || "docs", "web-start-panel.png") });
  const sim = await context.newPage();
  await sim.goto(server.url + "?module=sim&no-notice");
  await sim.waitForFunction(() => timbristPage.frames > 0);
  for (const k of ["Enter", "i"]) await sim.keyboard.press(k);
  const headless = h.runHeadless(path.resolve(args.timbrist), "wait 1000\nkey Enter\nwait 3000\nkey I\nwait 3000\nscreenshot system-page\nkey Q\nkey Y\n", { args: ["--no-notice", "--module", "sim"] });
  const differs = await h.canvasEquals(sim, path.join(headless.screens, "system-page.png"), 30000, { x: 0, y: 0, w: 640, h: 280 });
  if (differs) throw new Error("the system page is not there: " + differs);
  await sim.screenshot({ path: path.join(args.out || "docs", "web-system-page.png") });
  await browser.close();
  server.close();
})();
