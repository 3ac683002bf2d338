// Zip files of a machine directory: written with stored entries (the machine's files are
// small), read back stored or deflated. A name that would leave the target folder (an
// absolute path, "..", a backslash) refuses the whole archive before anything is written.
"use strict";

const Q472Zip = (() => {
  const table = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (b) => { let c = ~0; for (const x of b) c = table[(c ^ x) & 255] ^ (c >>> 8); return ~c >>> 0; };
  const enc = new TextEncoder(), dec = new TextDecoder();

  function files(root, prefix, out) {
    for (const name of FS.readdir(root)) {
      if (name === "." || name === "..") continue;
      const path = root + "/" + name;
      const st = FS.stat(path);
      if (FS.isDir(st.mode)) files(path, prefix + name + "/", out);
      else out.push([prefix + name, FS.readFile(path)]);
    }
    return out;
  }

  function pack(root, top) {
    const parts = [], central = [];
    let offset = 0;
    for (const [name, data] of files(root, top + "/", [])) {
      const n = enc.encode(name), crc = crc32(data);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true); local.setUint16(4, 20, true); local.setUint16(6, 0x0800, true);
      local.setUint32(14, crc, true); local.setUint32(18, data.length, true); local.setUint32(22, data.length, true);
      local.setUint16(26, n.length, true);
      const c = new DataView(new ArrayBuffer(46));
      c.setUint32(0, 0x02014b50, true); c.setUint16(4, 0x0314, true); c.setUint16(6, 20, true);
      c.setUint16(8, 0x0800, true); c.setUint32(16, crc, true); c.setUint32(20, data.length, true);
      c.setUint32(24, data.length, true); c.setUint16(28, n.length, true);
      c.setUint32(38, (0o100644 << 16) >>> 0, true); c.setUint32(42, offset, true);
      parts.push(new Uint8Array(local.buffer), n, data);
      central.push(new Uint8Array(c.buffer), n);
      offset += 30 + n.length + data.length;
    }
    const size = central.reduce((s, p) => s + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true); end.setUint16(8, central.length / 2, true);
    end.setUint16(10, central.length / 2, true); end.setUint32(12, size, true); end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)]);
  }

  async function inflate(data) {
    const s = new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
    return new Uint8Array(await new Response(s).arrayBuffer());
  }

  // Unpacks into `target`; a single top folder in the archive is taken as the machine folder.
  async function unpack(bytes, target) {
    const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let e = bytes.length - 22;
    while (e >= 0 && v.getUint32(e, true) !== 0x06054b50) --e;
    if (e < 0) throw new Error("not a zip file");
    const count = v.getUint16(e + 10, true);
    let p = v.getUint32(e + 16, true);
    const entries = [];
    for (let i = 0; i < count; ++i) {
      if (v.getUint32(p, true) !== 0x02014b50) throw new Error("the zip file's directory is damaged");
      const method = v.getUint16(p + 10, true), csize = v.getUint32(p + 20, true);
      const nlen = v.getUint16(p + 28, true), xlen = v.getUint16(p + 30, true), clen = v.getUint16(p + 32, true);
      const local = v.getUint32(p + 42, true);
      const name = dec.decode(bytes.subarray(p + 46, p + 46 + nlen));
      p += 46 + nlen + xlen + clen;
      if (name.startsWith("/") || name.includes("\\") || name.split("/").includes(".."))
        throw new Error("the entry " + JSON.stringify(name) + " would land outside the machine folder");
      if (name.endsWith("/")) continue;
      if (method !== 0 && method !== 8) throw new Error("the entry " + name + " uses a compression this page cannot read");
      const at = local + 30 + v.getUint16(local + 26, true) + v.getUint16(local + 28, true);
      entries.push([name, method, bytes.subarray(at, at + csize)]);
    }
    const tops = new Set(entries.map(([n]) => n.split("/")[0]));
    const strip = tops.size === 1 && entries.every(([n]) => n.includes("/"));
    const out = [];
    for (const [name, method, data] of entries)
      out.push([strip ? name.slice(name.indexOf("/") + 1) : name, method === 8 ? await inflate(data) : data]);
    try { removeTree(target); } catch (_) { }
    for (const [name, data] of out) {
      const path = target + "/" + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, data);
    }
  }

  function removeTree(path) {
    for (const name of FS.readdir(path)) {
      if (name === "." || name === "..") continue;
      const p = path + "/" + name;
      if (FS.isDir(FS.stat(p).mode)) removeTree(p); else FS.unlink(p);
    }
    FS.rmdir(path);
  }

  return { pack, unpack, crc32 };
})();
