// Draws picture 1102, the red globe on the clock window's alarm button: 48 by 48 pixels with
// alpha, an orthographic view of the Earth (centred on 15°E, 25°N) in two reds, the land of
// Natural Earth's 1:50m land (world-atlas) lighter than the sea, lit from the upper left.
// Each pixel is sampled 4 by 4 times, so the rim and the coasts are smooth.
//   npm install && node make-alarmglobe.js [out.png]
'use strict';

const path = require('path');
const {landMask} = require('./land');
const {writeRgba} = require('./png');

const size = 48;
const samples = 4;
const radius = size / 2 - 1;
const centreLongitude = (15 * Math.PI) / 180;
const centreLatitude = (25 * Math.PI) / 180;
const light = normalise([-0.5, 0.6, 0.65]);  // x right, y up, z towards the viewer

const sea = [176, 16, 24];
const land = [250, 110, 96];
const rim = [96, 0, 8];

const maskColumns = 1440;
const maskRows = 720;
const mask = landMask(maskColumns, maskRows, 90, -90);

function normalise(v) {
  const length = Math.hypot(...v);
  return v.map((c) => c / length);
}

// The colour and cover of one sample point, or null off the globe.
function sample(px, py) {
  const x = (px - size / 2) / radius;
  const y = (size / 2 - py) / radius;
  const r2 = x * x + y * y;
  if (r2 > 1) return null;
  const z = Math.sqrt(1 - r2);
  // Back from the view to the Earth: undo the tilt to the centre latitude, then the turn to the
  // centre longitude.
  const cy = Math.cos(centreLatitude);
  const sy = Math.sin(centreLatitude);
  const ey = y * cy + z * sy;
  const ez = -y * sy + z * cy;
  const latitude = Math.asin(ey);
  let longitude = Math.atan2(x, ez) + centreLongitude;
  if (longitude > Math.PI) longitude -= 2 * Math.PI;
  const column = Math.min(maskColumns - 1, Math.floor(((longitude / Math.PI + 1) / 2) * maskColumns));
  const row = Math.min(maskRows - 1, Math.floor((0.5 - latitude / Math.PI) * maskRows));
  const base = mask[row * maskColumns + column] ? land : sea;
  const diffuse = Math.max(0, x * light[0] + y * light[1] + z * light[2]);
  const shade = 0.35 + 0.75 * diffuse;
  const edge = Math.max(0, (Math.sqrt(r2) - 0.9) / 0.1);  // a darker rim on the last tenth
  return base.map((c, i) => Math.min(255, c * shade * (1 - edge) + rim[i] * edge));
}

const rgba = new Uint8Array(size * size * 4);
for (let py = 0; py < size; ++py) {
  for (let px = 0; px < size; ++px) {
    const sum = [0, 0, 0];
    let covered = 0;
    for (let sy = 0; sy < samples; ++sy) {
      for (let sx = 0; sx < samples; ++sx) {
        const c = sample(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples);
        if (!c) continue;
        ++covered;
        c.forEach((v, i) => (sum[i] += v));
      }
    }
    const at = (py * size + px) * 4;
    if (covered) sum.forEach((v, i) => (rgba[at + i] = Math.round(v / covered)));
    rgba[at + 3] = Math.round((255 * covered) / (samples * samples));
  }
}

const out = process.argv[2] || path.join(__dirname, 'alarmglobe.png');
writeRgba(out, size, size, rgba);
console.log(`wrote ${out}`);
