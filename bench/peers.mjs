// polystack against manifold-3d on the same OFF files, in one run on one machine.
//
//   node bench/peers.mjs --polystack BIN --data DIR [--rounds N] [--rows NAME,NAME...]
//
// Every row is timed N rounds (median). For polystack each round is one process:
//   load     `polystack loadoff A`                    (wall clock of the whole process)
//   whole    `polystack loadoff A loadoff B OP`       (wall clock of the whole process)
//   op       the `start OP stop time` reading of the same run
// For manifold-3d (WASM, one core) each round reads and parses the text, builds the solid(s), and
// runs the Boolean, forced to completion:
//   build    parse + build of A (or of A and B)
//   bool     the Boolean alone
// A binary operation that polystack reports as not available (status 7) leaves its row out, one
// that it could not complete (status 10) is listed apart.
// Ratios: loadoff ÷ manifold parse+build; whole ÷ (parse+build+bool); op ÷ bool.

import { spawnSync } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const opt = { rounds: 5, rows: null, polystack: null, data: null, modules: null };
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === '--rounds') opt.rounds = Number(args[++i]);
  else if (a === '--rows') opt.rows = args[++i].split(',');
  else if (a === '--polystack') opt.polystack = args[++i];
  else if (a === '--data') opt.data = args[++i];
  else if (a === '--modules') opt.modules = args[++i];
  else throw new Error(`unknown argument ${a}`);
}
if (!opt.polystack || !opt.data || !opt.modules || !(opt.rounds >= 1)) {
  console.error('usage: node peers.mjs --polystack BIN --data DIR --modules NODE_MODULES_DIR [--rounds N] [--rows A,B]');
  process.exit(2);
}

// Rows: name, files (relative to the data folder), and the operation (null: loadoff alone).
const ROWS = [
  { name: 'spheres L3', a: 'sphere_L3.off' },
  { name: 'spheres L5', a: 'sphere_L5.off' },
  { name: 'spheres L6', a: 'sphere_L6.off' },
  { name: 'tori 256x128', a: 'torus_256x128.off' },
  ...['union', 'inters', 'diff', 'symdiff'].flatMap((op) => [
    { name: `spheres L5 ${op}`, a: 'spheres_L5_A.off', b: 'spheres_L5_B.off', op },
    { name: `spheres L6 ${op}`, a: 'spheres_L6_A.off', b: 'spheres_L6_B.off', op },
  ]),
  { name: 'tori 256x128 union', a: 'tori_256x128_A.off', b: 'tori_256x128_B.off', op: 'union' },
  { name: 'tori 256x128 diff', a: 'tori_256x128_A.off', b: 'tori_256x128_B.off', op: 'diff' },
  { name: 'box-sphere L6 diff', a: 'boxsphere_L6_A.off', b: 'boxsphere_L6_B.off', op: 'diff' },
];

const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};

// A plain ASCII OFF reader for the generated files: header, counts, vertices, polygons (fanned).
function parseOFF(text) {
  const tokens = text.replace(/#[^\n]*/g, ' ').split(/\s+/).filter((t) => t.length > 0);
  let k = 0;
  if (!/OFF$/.test(tokens[k++])) throw new Error('not an OFF file');
  const nv = Number(tokens[k++]);
  const nf = Number(tokens[k++]);
  k++;  // edge count
  const pos = new Float32Array(3 * nv);
  for (let i = 0; i < 3 * nv; i++) pos[i] = Math.trunc(Number(tokens[k++]));
  const tris = [];
  for (let f = 0; f < nf; f++) {
    const n = Number(tokens[k++]);
    const v = [];
    for (let i = 0; i < n; i++) v.push(Number(tokens[k++]));
    for (let i = 1; i + 1 < n; i++) tris.push(v[0], v[i], v[i + 1]);
  }
  return { pos, tris: Uint32Array.from(tris) };
}

function countTriangles(file) {
  const { tris } = parseOFF(readFileSync(file, 'utf8'));
  return tris.length / 3;
}

// The package exports only an ES module entry: import it by its file.
const Module = (await import(pathToFileURL(path.join(path.resolve(opt.modules), 'manifold-3d', 'manifold.js')).href)).default;
const M = await Module();
M.setup();
const manifoldOps = {
  union: (a, b) => a.add(b),
  inters: (a, b) => a.intersect(b),
  diff: (a, b) => a.subtract(b),
  symdiff: (a, b) => a.subtract(b).add(b.subtract(a)),
};

function manifoldBuild(file) {
  const { pos, tris } = parseOFF(readFileSync(file, 'utf8'));
  const solid = new M.Manifold(new M.Mesh({ numProp: 3, vertProperties: pos, triVerts: tris }));
  if (solid.status() !== 'NoError') throw new Error(`manifold refuses ${file}: ${solid.status()}`);
  return solid;
}

function manifoldRow(row) {
  const build = [], bool = [];
  for (let r = 0; r < opt.rounds; r++) {
    const t0 = performance.now();
    const a = manifoldBuild(path.join(opt.data, row.a));
    const b = row.b ? manifoldBuild(path.join(opt.data, row.b)) : null;
    const t1 = performance.now();
    build.push(t1 - t0);
    if (row.op) {
      const result = manifoldOps[row.op](a, b);
      if (result.status() !== 'NoError') throw new Error(`manifold ${row.op} fails: ${result.status()}`);
      bool.push(performance.now() - t1);
      result.delete();
    }
    a.delete();
    if (b) b.delete();
  }
  return { build: median(build), bool: row.op ? median(bool) : null };
}

// One polystack run: wall-clock ms, exit status, and the `time` reading (ms) when present.
function polystackRun(words) {
  const t0 = performance.now();
  const p = spawnSync(opt.polystack, words, { encoding: 'utf8', maxBuffer: 1 << 26 });
  const ms = performance.now() - t0;
  const m = /Time\s+([0-9.eE+-]+)/.exec(`${p.stdout}\n${p.stderr}`);
  return { ms, status: p.status, timed: m ? 1000 * Number(m[1]) : null, stderr: p.stderr };
}

function polystackRow(row) {
  const a = path.join(opt.data, row.a);
  const words = row.op
    ? ['loadoff', a, 'loadoff', path.join(opt.data, row.b), 'start', row.op, 'stop', 'time']
    : ['loadoff', a];
  const first = polystackRun(words);
  if (row.op && first.status === 7) return null;  // the operation is not available in this build
  if (row.op && first.status === 10) return { refused: true };  // could not be completed
  if (first.status !== 0) throw new Error(`polystack ${words.join(' ')} exits ${first.status}: ${first.stderr}`);
  const whole = [first.ms], op = [first.timed];
  for (let r = 1; r < opt.rounds; r++) {
    const run = polystackRun(words);
    whole.push(run.ms);
    op.push(run.timed);
  }
  return { whole: median(whole), op: row.op ? median(op) : null };
}

// One untimed build first, so that the first timed row does not pay for compiling the module.
manifoldBuild(path.join(opt.data, 'sphere_L3.off')).delete();

const fmt = (x) => (x === null ? '' : x >= 100 ? x.toFixed(0) : x.toFixed(1));
const ratio = (x, y) => (x === null || y === null || y === 0 ? '' : (x / y).toFixed(1));

console.log(`polystack ${opt.polystack} against manifold-3d; median of ${opt.rounds} rounds, times in ms\n`);
console.log('| input (triangles) | polystack loadoff | manifold parse+build | ratio |');
console.log('|---|---|---|---|');
const skipped = [];
const refused = [];
const binary = [];
for (const row of ROWS) {
  if (opt.rows && !opt.rows.includes(row.name)) continue;
  for (const f of [row.a, row.b].filter(Boolean))
    if (!existsSync(path.join(opt.data, f))) throw new Error(`missing input ${f}`);
  const ps = polystackRow(row);
  if (ps === null) {
    skipped.push(row.name);
    continue;
  }
  if (ps.refused) {
    refused.push(row.name);
    continue;
  }
  const mf = manifoldRow(row);
  if (!row.op) {
    const n = countTriangles(path.join(opt.data, row.a));
    console.log(`| ${row.name} (${n.toLocaleString('en')}) | ${fmt(ps.whole)} | ${fmt(mf.build)} | ${ratio(ps.whole, mf.build)} |`);
  } else {
    binary.push({ row, ps, mf });
  }
}
if (binary.length > 0) {
  console.log('\n| operation | polystack whole run | manifold parse+build+Boolean | ratio | polystack op | manifold Boolean | ratio |');
  console.log('|---|---|---|---|---|---|---|');
  for (const { row, ps, mf } of binary) {
    const total = mf.build + mf.bool;
    console.log(`| ${row.name} | ${fmt(ps.whole)} | ${fmt(total)} | ${ratio(ps.whole, total)} | ${fmt(ps.op)} | ${fmt(mf.bool)} | ${ratio(ps.op, mf.bool)} |`);
  }
}
if (skipped.length > 0) console.log(`\nnot available in this polystack (status 7): ${skipped.join(', ')}`);
if (refused.length > 0) console.log(`\npolystack could not complete (status 10): ${refused.join(', ')}`);
