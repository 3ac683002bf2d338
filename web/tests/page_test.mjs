// The page in Debian's headless Chromium: Windows starts, the tour runs through the bar with
// its log lines (the restart into 1024x768 at 75 Hz, stand-by and back on), three of its
// screens match the native tool's for the same scripts pixel for pixel, and a path typed
// into the installer's source field arrives there, letters of other layouts included.
// The tour's machine in the page ends with the same files as the native tool's after the
// same steps.
// node page_test.mjs URL NATIVE_SHOTS_DIR OUT_DIR NATIVE_MACHINE_DIR (the page's screens are
// written to OUT_DIR)
import { chromium } from "playwright-core";
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync, mkdirSync } from "node:fs";
import { join, relative } from "node:path";

const [url, nativeShots, outDir, nativeMachine] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
let failures = 0;
// The PC runs on the page's main thread: a page that stops answering must fail the run, not
// hang it.
function within(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error("the page did not answer " + what + " within " + ms + " ms")), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-dev-shm-usage"],
});
try {
  const page = await (await browser.newContext()).newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const log = () => within(page.evaluate(() => document.getElementById("log").textContent), 20000, "for its log");
  // Waits for a log line; a page error (the PC's code faulted) ends the wait at once.
  const waitLog = async (text, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end && errors.length === 0) {
      if ((await log()).includes(text)) return true;
      await page.waitForTimeout(200);
    }
    return false;
  };

  await page.goto(url);
  check(await waitLog("session: start 640x480 16 60 Hz", 30000), "Windows starts in the page");
  check(await waitLog("task: start PROGMAN", 10000), "Program Manager starts");
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.frames || 0) > 0,
    null, { timeout: 10000 });

  await page.click("#tour");
  check(await waitLog("tour: done", 240000), "the tour ends");
  const text = await log();
  const afterTour = text.slice(text.indexOf("> q472 new --machine"));
  const exits = afterTour.match(/q472: done \(exit (\d+)\)/g) || [];
  check(exits.length === 7 && exits.every((e) => e.endsWith("(exit 0)")), "every tour step exits 0: " + exits.join(", "));
  check(afterTour.includes("session: start 1024x768 256 75 Hz"), "the setup restarts Windows into 1024x768 at 75 Hz");
  const standby = afterTour.indexOf("dpms: standby");
  check(standby >= 0 && afterTour.indexOf("dpms: on", standby) > standby, "the monitor goes to stand-by and comes back on");

  // The same scripts' screens, from the page's file system and from the native tool.
  for (const [name, inPage] of [
    ["01-windows.png", "/tmp/tour/shots/01-windows.png"],
    ["05-mode-dialog.png", "/q472-tour/05-mode-dialog.png"],
    ["11-awake.png", "/q472-tour/11-awake.png"],
  ]) {
    const native = readFileSync(join(nativeShots, name)).toString("base64");
    const written = await page.evaluate((p) => {
      if (!FS.analyzePath(p).exists) return "";
      let s = "";
      for (const b of FS.readFile(p)) s += String.fromCharCode(b);
      return btoa(s);
    }, inPage);
    if (written) writeFileSync(join(outDir, name), Buffer.from(written, "base64"));
    const r = await page.evaluate(async ([path, nativeB64]) => {
      if (!FS.analyzePath(path).exists) return { error: "the page wrote no " + path };
      const pixels = async (bytes) => {
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext("2d");
        g.drawImage(bitmap, 0, 0);
        return { w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
      };
      const a = await pixels(FS.readFile(path));
      const b = await pixels(Uint8Array.from(atob(nativeB64), (ch) => ch.charCodeAt(0)));
      if (a.w !== b.w || a.h !== b.h) return { error: `${a.w}x${a.h} in the page, ${b.w}x${b.h} natively` };
      let differ = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) differ++;
      }
      return { differ, size: `${a.w}x${a.h}` };
    }, [inPage, native]);
    check(!r.error && r.differ === 0, `${name}: ` + (r.error || `${r.size}, ${r.differ} pixels differ from the native tool's`));
  }

  // Every file of the tour's machine, by its path in the machine folder and its SHA-256.
  const nativeFiles = {};
  const walk = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      const p = join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else nativeFiles[relative(nativeMachine, p)] = createHash("sha256").update(readFileSync(p)).digest("hex");
    }
  };
  walk(nativeMachine);
  const pageFiles = await within(page.evaluate(async (root) => {
    const out = {};
    const walk = async (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const p = dir + "/" + name;
        if (FS.isDir(FS.stat(p).mode)) { await walk(p); continue; }
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", FS.readFile(p)));
        out[p.slice(root.length + 1)] = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      }
    };
    await walk(root);
    return out;
  }, "/tmp/tour/machine"), 20000, "with the tour machine's files");
  const names = [...new Set([...Object.keys(nativeFiles), ...Object.keys(pageFiles)])].sort();
  const differ = names.filter((n) => nativeFiles[n] !== pageFiles[n]).map((n) =>
    n + (!(n in pageFiles) ? " (only natively)" : !(n in nativeFiles) ? " (only in the page)" : ""));
  check(names.length > 0 && differ.length === 0,
    `the tour's machine has the native tool's ${names.length} files` + (differ.length ? "; differ: " + differ.join(", ") : ""));

  writeFileSync(join(outDir, "log.txt"), await log());

  // The installer in the page's own session, typed into as a person would.
  await page.click("#installer");
  check(await waitLog("task: start INSTALL", 30000), "the installer starts from the utility disk");
  const field = () => within(page.evaluate(() => Q472Page.controlText(201)), 20000,
    "for the source field");
  for (let i = 0; i < 50 && (await field()) === ""; i++) await page.waitForTimeout(200);
  const before = await field();
  check(before !== "", `the source field shows its default (${JSON.stringify(before)})`);
  await page.focus("#keys");
  await page.keyboard.press("End");
  for (let i = 0; i < before.length; i++) await page.keyboard.press("Backspace");
  // Keys of the US layout come as key events, the Ü as text an input method hands over, the
  // ß as a key of another layout.
  await page.keyboard.type("C:\\Q472\\ÜBER", { delay: 20 });
  const cdp = await page.context().newCDPSession(page);
  for (const type of ["keyDown", "keyUp"])
    await cdp.send("Input.dispatchKeyEvent", { type, key: "ß", code: "Minus", windowsVirtualKeyCode: 219, text: type === "keyDown" ? "ß" : undefined });
  const typed = "C:\\Q472\\ÜBERß";
  await page.waitForTimeout(300);
  const after = await field();
  check(after === typed, `the source field holds what was typed (${JSON.stringify(after)})`);

  // The machine stays in the browser: the disk taken out of A: is still out after a reload.
  const done = (t) => (t.match(/q472: done \(exit/g) || []).length;
  const before_eject = done(await log());
  await page.click("#eject");
  for (let i = 0; i < 100 && done(await log()) === before_eject; i++) await page.waitForTimeout(100);
  for (let i = 0; i < 100 && (await page.evaluate(() => Q472Page.saving)); i++) await page.waitForTimeout(100);
  const drives = () => page.evaluate(() => /\[drives\]\na=(.*)/.exec(FS.readFile("/persist/q472/default/state.ini", { encoding: "utf8" }))?.[1]);
  check((await drives()) === "", "the disk is out of A: before the reload");
  check(errors.length === 0, "no page errors" + (errors.length ? ": " + errors.join("; ") : ""));
  writeFileSync(join(outDir, "log.txt"), await log());
  await page.reload();
  check(await waitLog("session: start 640x480 16 60 Hz", 30000), "Windows starts again after a reload");
  check(!(await log()).includes("made the default machine"), "the reload finds the machine kept in the browser");
  check((await drives()) === "", "and A: is still empty");
  check(errors.length === 0, "no page errors after the reload" + (errors.length ? ": " + errors.join("; ") : ""));
} catch (e) {
  check(false, e.message);
} finally {
  await within(browser.close(), 10000, "to close").catch(() => {});
}
console.log(failures ? `${failures} checks failed` : "all checks passed");
process.exit(failures ? 1 : 0);
