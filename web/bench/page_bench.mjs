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
} finally {
  await browser.close();
}
