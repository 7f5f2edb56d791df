// Draws picture 1106, the world map behind the time of a foreign zone: 84 by 34 pixels in 16
// colours, an equirectangular map of longitudes -180..180 and latitudes 83..-62 from Natural
// Earth's 1:50m land (world-atlas).  Each pixel is sampled 8 by 8 times; the share of land
// picks one of eight shades between sea and land, with a cooler land colour north of 58°N and
// south of 58°S.  Kept dark, so that the clock's light text stays readable on it.
//   npm install && node make-worldmap.js [out.png]
'use strict';

const path = require('path');
const {landMask} = require('./land');
const {writePalette} = require('./png');

const width = 84;
const height = 34;
const top = 83;
const bottom = -62;
const samples = 8;
const coldLatitude = 58;

const sea = [16, 32, 96];
const land = [40, 120, 40];
const coldLand = [84, 116, 92];
const blend = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * t));

// Index 0 the sea, 1..8 the land shades, 9..15 the cold land shades (seven, to stay at 16).
const landShades = 8;
const coldShades = 7;
const palette = [sea];
for (let i = 1; i <= landShades; ++i) palette.push(blend(sea, land, i / landShades));
for (let i = 1; i <= coldShades; ++i) palette.push(blend(sea, coldLand, i / coldShades));

const mask = landMask(width * samples, height * samples, top, bottom);
const pixels = new Uint8Array(width * height);
for (let y = 0; y < height; ++y) {
  const latitude = top - ((y + 0.5) * (top - bottom)) / height;
  const cold = Math.abs(latitude) >= coldLatitude;
  for (let x = 0; x < width; ++x) {
    let count = 0;
    for (let sy = 0; sy < samples; ++sy) {
      for (let sx = 0; sx < samples; ++sx) {
        count += mask[(y * samples + sy) * width * samples + x * samples + sx];
      }
    }
    const share = count / (samples * samples);
    const shades = cold ? coldShades : landShades;
    const level = Math.round(share * shades);
    pixels[y * width + x] = level === 0 ? 0 : (cold ? landShades : 0) + level;
  }
}

const out = process.argv[2] || path.join(__dirname, 'worldmap.png');
writePalette(out, width, height, palette, pixels);
console.log(`wrote ${out}`);
