// The note-trace workload on yjs, for comparison with ../main.cpp in the same
// run conditions: 64 tracks of 1,000 notes built one transaction per note (W1),
// replayed on a second doc (W2), 100,000 random position edits (W3), undo of
// the last 1,000 of them (W4), and the whole state encoded and applied to a
// fresh doc (W5). Prints one JSON line with the same keys. TRACKS, NOTES and
// EDITS override the sizes.

import * as Y from 'yjs';
import { performance } from 'node:perf_hooks';

function envSize(name, def) {
  const v = Number.parseInt(process.env[name] ?? '', 10);
  return Number.isFinite(v) && v > 0 ? v : def;
}

const trackCnt = envSize('TRACKS', 64);
const noteCnt = envSize('NOTES', 1000);
const editCnt = envSize('EDITS', 100000);
const undoCnt = Math.min(editCnt, 1000);

// x ← (1103515245·x + 12345) mod 2^31, exact in BigInt.
let lcgX = 12345n;
function lcgNext() {
  lcgX = (1103515245n * lcgX + 12345n) % 2147483648n;
  return Number(lcgX);
}

const docA = new Y.Doc();
const docB = new Y.Doc();
const sent = [];
docA.on('update', (update) => { sent.push(update); });

const songA = docA.getMap('song');
const tracks = [];
docA.transact(() => {
  for (let t = 0; t < trackCnt; ++t) {
    const notes = new Y.Array();
    songA.set(String(t), notes);
    tracks.push(notes);
  }
});
for (const u of sent) Y.applyUpdate(docB, u);
const w1First = sent.length;

// W1
const notes = tracks.map(() => []);
let clock = performance.now();
for (let t = 0; t < trackCnt; ++t) {
  for (let n = 0; n < noteCnt; ++n) {
    docA.transact(() => {
      const note = new Y.Map();
      note.set('position', n * 240);
      note.set('duration', 120);
      note.set('pitch', 36 + (n % 48));
      note.set('velocity', 0.75);
      tracks[t].push([note]);
      notes[t].push(note);
    });
  }
}
const w1BuildMs = performance.now() - clock;
let w1Bytes = 0;
for (let i = w1First; i < sent.length; ++i) w1Bytes += sent[i].length;

// W2
clock = performance.now();
for (let i = w1First; i < sent.length; ++i) Y.applyUpdate(docB, sent[i]);
const w2RemoteMs = performance.now() - clock;

// W3: every W3 transaction is its own undo step.
const undo = new Y.UndoManager(tracks, { captureTimeout: 0 });
const w3First = sent.length;
clock = performance.now();
for (let e = 0; e < editCnt; ++e) {
  const t = lcgNext() % trackCnt;
  const n = lcgNext() % noteCnt;
  const position = lcgNext();
  docA.transact(() => { notes[t][n].set('position', position); });
}
const w3LocalMs = performance.now() - clock;
clock = performance.now();
for (let i = w3First; i < sent.length; ++i) Y.applyUpdate(docB, sent[i]);
const w3RemoteMs = performance.now() - clock;

// The copies must agree, or the figures mean nothing (checked outside the clocks).
function mismatchesWith(doc) {
  const song = doc.getMap('song');
  let cnt = 0;
  for (let t = 0; t < trackCnt; ++t) {
    const other = song.get(String(t));
    if (other === undefined || other.length !== noteCnt) { ++cnt; continue; }
    for (let n = 0; n < noteCnt; ++n) {
      if (other.get(n).get('position') !== notes[t][n].get('position')) ++cnt;
    }
  }
  return cnt;
}
let mismatches = mismatchesWith(docB);

// W4
let undoFailures = 0;
clock = performance.now();
for (let u = 0; u < undoCnt; ++u) {
  if (undo.undo() === null) ++undoFailures;
}
const w4UndoMs = performance.now() - clock;

// W5
clock = performance.now();
const file = Y.encodeStateAsUpdate(docA);
const w5SaveMs = performance.now() - clock;
const docC = new Y.Doc();
clock = performance.now();
Y.applyUpdate(docC, file);
const w5LoadMs = performance.now() - clock;

const r = (v) => Math.round(v * 10) / 10;
console.log(JSON.stringify({
  w1_build_ms: r(w1BuildMs), w1_bytes: w1Bytes, w2_remote_ms: r(w2RemoteMs), w3_local_ms: r(w3LocalMs),
  w3_remote_ms: r(w3RemoteMs), w4_undo_ms: r(w4UndoMs), w5_save_ms: r(w5SaveMs), w5_load_ms: r(w5LoadMs),
  w5_bytes: file.length,
}).replace(/,/g, ', ').replace(/:/g, ': '));

mismatches += mismatchesWith(docC);
if (undoFailures !== 0 || mismatches !== 0) {
  console.error(`trace.mjs: ${undoFailures} undo failures, ${mismatches} mismatches`);
  process.exit(1);
}
