// The page's keyboard, mouse and bar. Keys are sent by their Windows virtual-key codes
// (the browser's keyCode values are those codes for the keys a PC keyboard has).
"use strict";

(() => {
  const P = Q472Page;
  const canvas = P.canvas;
  const call = (name, types, args) => Module.ccall(name, null, types, args);
  const ready = () => Module.calledRun;
  const machineDir = "/persist/q472/default";

  function at(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) / P.scale), Math.floor((e.clientY - r.top) / P.scale)];
  }
  function mouse(e, button, down) {
    if (!ready()) return;
    const [x, y] = at(e);
    call("q472_mouse", ["number", "number", "number", "number"], [x, y, button, down ? 1 : 0]);
  }
  // The keyboard goes to an editable field over the screen: keys arrive as key events, and
  // what input methods and dead keys compose arrives as the field's text.
  const keys = document.getElementById("keys");
  canvas.addEventListener("mousemove", (e) => mouse(e, -1, false));
  canvas.addEventListener("mousedown", (e) => { keys.focus(); mouse(e, e.button === 2 ? 1 : 0, true); e.preventDefault(); });
  canvas.addEventListener("mouseup", (e) => { mouse(e, e.button === 2 ? 1 : 0, false); e.preventDefault(); });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  const composing = (e) => e.isComposing || e.keyCode === 229 || e.key === "Dead";
  keys.addEventListener("keydown", (e) => {
    if (!ready() || composing(e)) return;
    e.preventDefault();
    const ch = e.key.length === 1 ? e.key.codePointAt(0) : 0;
    if (ch >= 0x80) {
      // A character no key of the PC's keyboard types: it arrives as typed text.
      call("q472_text", ["string"], [e.key]);
      return;
    }
    const typed = e.key === "Enter" ? 13 : e.key === "Backspace" ? 8 : e.key === "Tab" ? 9 : e.key === "Escape" ? 27 : ch;
    call("q472_key", ["number", "number", "number"], [e.keyCode, 1, e.ctrlKey || e.altKey ? 0 : typed]);
  });
  keys.addEventListener("keyup", (e) => {
    if (!ready() || composing(e)) return;
    e.preventDefault();
    call("q472_key", ["number", "number", "number"], [e.keyCode, 0, 0]);
  });
  keys.addEventListener("input", (e) => {
    if (ready() && e.data && !e.isComposing) call("q472_text", ["string"], [e.data]);
    keys.value = "";
  });
  keys.addEventListener("compositionend", (e) => {
    if (ready() && e.data) call("q472_text", ["string"], [e.data]);
    keys.value = "";
  });

  const $ = (id) => document.getElementById(id);
  $("new").onclick = () => P.request(["new", "--edition", $("edition").value, "--force"]);
  $("insert").onclick = () => P.request(["disk", "insert", $("disk").value, "A:"]);
  $("eject").onclick = () => P.request(["disk", "eject", "A:"]);
  $("power").onclick = () => P.powerCycle();
  // The utility disk goes into A: and Windows starts again with A:\INSTALL.EXE, as `q472 install`.
  $("installer").onclick = () => call("q472_request", ["string"], ["run-installer"]);
  $("shot").onclick = () => {
    Module.ccall("q472_screenshot", "number", ["string"], ["/tmp/screenshot.png"]) &&
      P.download("q472-screenshot.png", FS.readFile("/tmp/screenshot.png"), "image/png");
  };

  // The tour of the q472 tool, each step the same command line on a new machine.
  $("tour").onclick = async () => {
    const m = "/tmp/tour/machine", shots = "/tmp/tour/shots", tour = "/q472/app/tour/";
    FS.mkdirTree(shots);
    // The tour's scripts take their screenshots into q472-tour/ of the current folder, as
    // `q472 tour` does.
    FS.mkdirTree(FS.cwd().replace(/\/$/, "") + "/q472-tour");
    const steps = [
      ["new", "--machine", m, "--force"],
      ["--machine", m, "boot", "--headless", "--screenshot", shots + "/01-windows.png"],
      ["--machine", m, "regs"],
      ["--machine", m, "install", "--log", "--script", tour + "install.q472"],
      ["--machine", m, "setup", "--log", "--script", tour + "setup.q472"],
      ["--machine", m, "monitor-info"],
      ["--machine", m, "dimwell", "--log", "--script", tour + "dimwell.q472"],
    ];
    for (const s of steps) await P.request(s);
    P.log("tour: done");
  };

  $("script").onchange = async (e) => {
    const f = e.target.files[0];
    if (!f) return;
    const path = await P.writeUpload(f, "/tmp/upload.q472");
    e.target.value = "";
    await P.request(["boot", "--log", "--script", path]);
  };
  $("edid").onchange = async (e) => {
    const f = e.target.files[0];
    if (!f) return;
    const path = await P.writeUpload(f, "/tmp/upload.edid");
    e.target.value = "";
    await P.request(["edid", path]);
  };

  $("download").onclick = () => P.download("q472-machine.zip", Q472Zip.pack(machineDir, "q472-machine"), "application/zip");
  $("upload").onchange = async (e) => {
    const f = e.target.files[0];
    if (!f) return;
    e.target.value = "";
    try {
      await Q472Zip.unpack(new Uint8Array(await f.arrayBuffer()), "/tmp/upload-machine");
    } catch (err) {
      P.log("q472: " + f.name + ": " + err.message);
      return;
    }
    await P.request(["import-machine", "/tmp/upload-machine"]);
  };
  $("reset").onclick = () => {
    if (!confirm("Throw away the machine kept in this browser?")) return;
    indexedDB.deleteDatabase("/persist");
    location.reload();
  };
})();
