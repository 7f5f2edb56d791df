// Natural Earth's land (the world-atlas package's TopoJSON) as a raster mask: which cells of a
// longitude/latitude grid lie on land.  Shared by the picture generators of this folder.
'use strict';

const fs = require('fs');

// The land polygons as rings of [longitude, latitude] points, decoded from the TopoJSON arcs
// (quantised and delta-encoded; a negative arc index ~i runs arc i backwards).
function landRings(scale) {
  const file = require.resolve(`world-atlas/land-${scale}.json`);
  const topology = JSON.parse(fs.readFileSync(file, 'utf8'));
  const [sx, sy] = topology.transform.scale;
  const [tx, ty] = topology.transform.translate;
  const arcs = topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * sx + tx, y * sy + ty];
    });
  });
  const ring = (indexes) => {
    const points = [];
    for (const index of indexes) {
      const arc = index >= 0 ? arcs[index] : arcs[~index].slice().reverse();
      points.push(...(points.length ? arc.slice(1) : arc));
    }
    return points;
  };
  const rings = [];
  for (const geometry of topology.objects.land.geometries) {
    const polygons = geometry.type === 'Polygon' ? [geometry.arcs] : geometry.arcs;
    for (const polygon of polygons) for (const r of polygon) rings.push(ring(r));
  }
  return rings;
}

// A mask of columns x rows cells covering longitudes -180..180 and latitudes top..bottom;
// mask[row * columns + column] is 1 where the cell's centre lies on land (even-odd rule, filled
// by scanlines, so holes such as the Caspian Sea stay water).
function landMask(columns, rows, top, bottom, scale = '50m') {
  const edges = [];
  for (const r of landRings(scale)) {
    for (let i = 0; i + 1 < r.length; ++i) edges.push([r[i], r[i + 1]]);
  }
  const mask = new Uint8Array(columns * rows);
  for (let row = 0; row < rows; ++row) {
    const lat = top - ((row + 0.5) * (top - bottom)) / rows;
    const crossings = [];
    for (const [[x0, y0], [x1, y1]] of edges) {
      if ((y0 <= lat) !== (y1 <= lat)) crossings.push(x0 + ((lat - y0) * (x1 - x0)) / (y1 - y0));
    }
    crossings.sort((a, b) => a - b);
    for (let i = 0; i + 1 < crossings.length; i += 2) {
      const from = Math.ceil(((crossings[i] + 180) * columns) / 360 - 0.5);
      const to = Math.floor(((crossings[i + 1] + 180) * columns) / 360 - 0.5);
      for (let column = Math.max(0, from); column <= Math.min(columns - 1, to); ++column) {
        mask[row * columns + column] = 1;
      }
    }
  }
  return mask;
}

module.exports = {landMask};
