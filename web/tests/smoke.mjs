// Opens the served page in Debian's headless Chromium and prints what its log shows.
import { chromium } from "playwright-core";
const url = process.argv[2] || "http://127.0.0.1:8472/";
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const page = await browser.newPage();
page.on("console", (m) => console.log("console:", m.text()));
page.on("pageerror", (e) => console.log("pageerror:", e.message));
await page.goto(url);
await page.waitForTimeout(Number(process.argv[3] || 8000));
console.log("frames:", await page.evaluate(() => document.getElementById("screen").dataset.frames));
console.log(await page.evaluate(() => document.getElementById("log").textContent));
await page.screenshot({ path: "/tmp/web-shot.png" });
await browser.close();
