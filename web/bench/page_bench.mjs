// The page's figures, measured, never asserted: the time from opening the page to its first
// frame of Windows, the bytes a browser downloads (as served, and gzip-compressed as a web
// server would send them), and the page's CPU use at rest with Program Manager up.
// node page_bench.mjs URL DIST_DIR (run from web/tests, where playwright-core is installed)
import { createRequire } from "node:module";
import { readdirSync, readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";

const { chromium } = createRequire(join(process.cwd(), "/"))("playwright-core");
const [url, dist] = process.argv.slice(2);

let raw = 0, compressed = 0;
for (const f of readdirSync(dist)) {
  const bytes = readFileSync(join(dist, f));
  raw += bytes.length;
  compressed += gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
console.log(`download: ${mb(raw)} as served, ${mb(compressed)} gzip-compressed`);

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-dev-shm-usage"] });
try {
  const page = await (await browser.newContext()).newPage();
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.frames || 0) > 0,
    null, { timeout: 60000, polling: 20 });
  console.log(`load: first frame ${Date.now() - start} ms after opening the page (new machine, fresh storage)`);
  await page.waitForTimeout(3000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const b0 = await busy(), t0 = Date.now();
  await page.waitForTimeout(10000);
  const share = (await busy() - b0) / ((Date.now() - t0) / 1000);
  console.log(`at rest: the page's main thread busy ${(share * 100).toFixed(2)} % of a core over 10 s`);

  // The same with the power saver counting down, a timer and a new frame every second: the
  // installer's OK, its message box's OK, then the Power Saver item, clicked where a new
  // machine shows them.
  const box = await page.locator("#screen").boundingBox();
  const scale = await page.evaluate(() => Q472Page.scale);
  const click = (x, y, clickCount = 1) => page.mouse.click(box.x + x * scale, box.y + y * scale, { clickCount });
  const logged = (text) => page.evaluate((t) => document.getElementById("log").textContent.includes(t), text);
  const until = async (text) => { for (let i = 0; i < 100 && !(await logged(text)); i++) await page.waitForTimeout(100); return logged(text); };
  await page.click("#installer");
  await until("task: start INSTALL");
  await page.waitForTimeout(1000);
  await click(266, 322);
  await until("box: ");
  await page.waitForTimeout(500);
  await click(318, 272);
  await until("task: end INSTALL");
  await page.waitForTimeout(500);
  await click(430, 111, 2);
  if (!(await until("task: start DIMWELL"))) {
    console.log("power saver: did not start (the clicks missed); no figure");
  } else {
    await page.waitForTimeout(2000);
    const frames = () => page.evaluate(() => Number(document.getElementById("screen").dataset.frames));
    const f0 = await frames(), c0 = await busy(), s0 = Date.now();
    await page.waitForTimeout(10000);
    const counting = (await busy() - c0) / ((Date.now() - s0) / 1000);
    console.log(`power saver counting: the main thread busy ${(counting * 100).toFixed(2)} % of a core over 10 s, ${await frames() - f0} frames`);
  }
} finally {
  await browser.close();
}
