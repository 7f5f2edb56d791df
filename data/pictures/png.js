// A small PNG writer for the picture generators: palette pictures of up to 16 colours (4 bits a
// pixel) and RGBA pictures.
'use strict';

const fs = require('fs');
const zlib = require('zlib');

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function write(path, width, height, bitDepth, colourType, rows, extraChunks = []) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = bitDepth;
  header[9] = colourType;
  const raw = Buffer.concat(rows.map((row) => Buffer.concat([Buffer.from([0]), row])));
  fs.writeFileSync(path, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    ...extraChunks,
    chunk('IDAT', zlib.deflateSync(raw, {level: 9})),
    chunk('IEND', Buffer.alloc(0)),
  ]));
}

// pixels: palette indexes, row by row from the top; palette: up to 16 [r, g, b].
function writePalette(path, width, height, palette, pixels) {
  if (palette.length > 16) throw new Error('at most 16 colours');
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const row = Buffer.alloc(Math.ceil(width / 2));
    for (let x = 0; x < width; ++x) row[x >> 1] |= pixels[y * width + x] << (x & 1 ? 0 : 4);
    rows.push(row);
  }
  write(path, width, height, 4, 3, rows, [chunk('PLTE', Buffer.from(palette.flat()))]);
}

// rgba: 4 bytes a pixel, row by row from the top.
function writeRgba(path, width, height, rgba) {
  const rows = [];
  for (let y = 0; y < height; ++y) rows.push(Buffer.from(rgba.subarray(y * width * 4, (y + 1) * width * 4)));
  write(path, width, height, 8, 6, rows);
}

module.exports = {writePalette, writeRgba};
