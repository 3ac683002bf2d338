// The page around the PC: the canvas, the monitor's power state, the page's input turned
// into the PC's, the bar's actions as q472 command lines, and the machine kept in IndexedDB.
"use strict";

const Q472Page = (() => {
  const canvas = document.getElementById("screen");
  const ctx = canvas.getContext("2d");
  const dark = document.getElementById("dark");
  const darkLabel = document.getElementById("dark-label");
  const logBox = document.getElementById("log");
  let image = null;
  let scale = 1;
  let persisting = false, persistAgain = false;
  let busyResolve = null;

  function log(text) {
    logBox.textContent += text + "\n";
    logBox.scrollTop = logBox.scrollHeight;
  }

  // The largest whole-number scale that fits the window, so every PC pixel stays square.
  function fit(w, h) {
    const room = Math.max(1, Math.floor(Math.min((window.innerWidth - 80) / w, (window.innerHeight - 160) / h)));
    scale = Math.max(1, room);
    canvas.style.width = (w * scale) + "px";
    canvas.style.height = (h * scale) + "px";
  }

  function present(ptr, w, h, power, title) {
    if (canvas.width !== w || canvas.height !== h || !image) {
      canvas.width = w; canvas.height = h;
      image = ctx.createImageData(w, h);
      fit(w, h);
    }
    const src = new Uint32Array(Module.HEAPU8.buffer, ptr, w * h);
    const dst = image.data;
    for (let i = 0, j = 0; i < src.length; ++i, j += 4) {
      const p = src[i];
      dst[j] = (p >>> 16) & 255; dst[j + 1] = (p >>> 8) & 255; dst[j + 2] = p & 255; dst[j + 3] = 255;
    }
    ctx.putImageData(image, 0, 0);
    document.getElementById("title").textContent = title;
    document.title = title;
    const off = power !== "on";
    dark.style.display = off ? "flex" : "none";
    darkLabel.textContent = off ? "monitor: " + power : "";
    canvas.dataset.power = power;
    canvas.dataset.frames = String(Number(canvas.dataset.frames || 0) + 1);
  }

  // Writes the machine folder to IndexedDB; a request during a write runs once it is done.
  function persist() {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, (err) => {
      persisting = false;
      if (err) log("q472: cannot keep the machine in this browser: " + err);
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  // A file the PC synced goes to IndexedDB with the rest of the folder a moment later, so
  // that a burst of writes makes one write of the folder.
  let persistTimer = null;
  function persistSoon() {
    if (persistTimer !== null) return;
    persistTimer = setTimeout(() => { persistTimer = null; persist(); }, 250);
  }

  function busy(on, code) {
    document.body.classList.toggle("busy", on);
    canvas.dataset.busy = on ? "1" : "0";
    if (!on && busyResolve) { const r = busyResolve; busyResolve = null; r(code); }
  }

  // Runs one q472 command line after the session has been closed; resolves with its exit code.
  function request(words) {
    log("> q472 " + words.join(" "));
    return new Promise((resolve) => {
      const prev = busyResolve;
      busyResolve = (code) => { if (prev) prev(code); resolve(code); };
      Module.ccall("q472_request", null, ["string"], [words.join("\n")]);
    });
  }

  function powerCycle() { Module.ccall("q472_request", null, ["string"], ["power-cycle"]); }

  // The PC's loop waits here between its slices: until the next timer of the PC is due, or
  // until the page has handed it input or a request (wake), whichever comes first.
  let wakeWaiting = null, woken = false;
  function nextEvent(ms) {
    if (woken) { woken = false; return new Promise((resolve) => setTimeout(resolve, 0)); }
    return new Promise((resolve) => {
      const timer = ms >= 0 ? setTimeout(() => { wakeWaiting = null; resolve(); }, ms) : null;
      wakeWaiting = () => { if (timer !== null) clearTimeout(timer); wakeWaiting = null; resolve(); };
    });
  }
  function wake() {
    if (wakeWaiting) wakeWaiting(); else woken = true;
  }

  // The text of a control of the active window, as the PC has it between its slices.
  const textAnswers = [];
  function controlText(id) {
    return new Promise((resolve) => { textAnswers.push(resolve); Module.ccall("q472_control_text", null, ["number"], [id]); });
  }
  function controlTextAnswer(text) { const r = textAnswers.shift(); if (r) r(text); }

  function writeUpload(file, path) {
    return file.arrayBuffer().then((buf) => { FS.writeFile(path, new Uint8Array(buf)); return path; });
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement("a");
    a.href = url; a.download = name;
    document.body.appendChild(a); a.click(); a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  return { canvas, log, present, persist, persistSoon, busy,
           // Whether a write of the machine to IndexedDB is running or about to.
           get saving() { return persisting || persistAgain || persistTimer !== null; }, request, powerCycle, writeUpload, download, nextEvent, wake,
           controlText, controlTextAnswer,
           get scale() { return scale; } };
})();

var Module = {
  print: (t) => Q472Page.log(t),
  printErr: (t) => Q472Page.log(t),
  preRun: [() => {
    // The machines live in IndexedDB; the PC starts once they are read back.
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    Module.addRunDependency("q472-persist");
    FS.syncfs(true, (err) => {
      if (err) Q472Page.log("q472: cannot read the machine kept in this browser: " + err);
      Module.removeRunDependency("q472-persist");
    });
  }],
};
