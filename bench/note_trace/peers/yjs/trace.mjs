// The note-trace workload on yjs, for comparison with ../../main.cpp in the
// same run conditions: an array of 64 track maps, each holding an array of
// note maps; 1,000 notes per track built one transaction per note (W1),
// replayed on a second doc (W2), 100,000 random position edits, each note
// looked up by its index (W3), undo of the last 1,000 of them (W4), and the
// whole state encoded and applied to a fresh doc (W5). Prints one JSON line
// with the same keys, then checks the docs after the last timed step and
// exits non-zero when one differs. TRACKS, NOTES and EDITS override the sizes.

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

const tracksA = docA.getArray('tracks');
const trackNotes = [];
docA.transact(() => {
  for (let t = 0; t < trackCnt; ++t) {
    const track = new Y.Map();
    const notes = new Y.Array();
    track.set('notes', notes);
    tracksA.push([track]);
    trackNotes.push(notes);
  }
});
for (const u of sent) Y.applyUpdate(docB, u);
const w1First = sent.length;

// W3's edits, drawn before any timed step.
const edits = [];
for (let e = 0; e < editCnt; ++e) {
  edits.push([lcgNext() % trackCnt, lcgNext() % noteCnt, lcgNext()]);
}

// W1
let clock = performance.now();
for (let t = 0; t < trackCnt; ++t) {
  for (let n = 0; n < noteCnt; ++n) {
    docA.transact(() => {
      const note = new Y.Map();
      note.set('position', n * 240);
      note.set('duration', 120);
      note.set('pitch', 36 + (n % 48));
      note.set('velocity', 0.75);
      trackNotes[t].push([note]);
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
const w3First = sent.length;

// W3: every W3 transaction is its own undo step.
const undo = new Y.UndoManager(tracksA, { captureTimeout: 0 });
clock = performance.now();
for (let e = 0; e < editCnt; ++e) {
  const [t, n, position] = edits[e];
  docA.transact(() => { tracksA.get(t).get('notes').get(n).set('position', position); });
}
const w3LocalMs = performance.now() - clock;
clock = performance.now();
for (let i = w3First; i < sent.length; ++i) Y.applyUpdate(docB, sent[i]);
const w3RemoteMs = performance.now() - clock;

// W4
let undoFailures = 0;
clock = performance.now();
for (let u = 0; u < undoCnt; ++u) {
  if (undo.undo() === null) ++undoFailures;
}
const w4UndoMs = performance.now() - clock;

// W5: the load is timed with reading the whole document.
clock = performance.now();
const file = Y.encodeStateAsUpdate(docA);
const w5SaveMs = performance.now() - clock;
const docC = new Y.Doc();
clock = performance.now();
Y.applyUpdate(docC, file);
const stateC = docC.getArray('tracks').toJSON();
const w5LoadMs = performance.now() - clock;

const r = (v) => Math.round(v * 10) / 10;
console.log(JSON.stringify({
  w1_build_ms: r(w1BuildMs), w1_bytes: w1Bytes, w2_remote_ms: r(w2RemoteMs), w3_local_ms: r(w3LocalMs),
  w3_remote_ms: r(w3RemoteMs), w4_undo_ms: r(w4UndoMs), w5_save_ms: r(w5SaveMs), w5_load_ms: r(w5LoadMs),
  w5_bytes: file.length,
}).replace(/,/g, ', ').replace(/:/g, ': '));

// The checks, after the last timed step, against a model of the positions.
const failures = [];
function check(what, state, positions) {
  let bad = 0;
  for (let t = 0; t < trackCnt; ++t) {
    const notes = state[t]?.notes ?? [];
    for (let n = 0; n < noteCnt; ++n) {
      const note = notes[n];
      const ok = note !== undefined && note.position === positions[t * noteCnt + n] && note.duration === 120 &&
        note.pitch === 36 + (n % 48) && note.velocity === 0.75;
      if (!ok) ++bad;
    }
    if (notes.length !== noteCnt) ++bad;
  }
  if (bad !== 0) failures.push(`${what}: ${bad} notes differ from the model`);
}
const positions = [];
for (let t = 0; t < trackCnt; ++t) for (let n = 0; n < noteCnt; ++n) positions.push(n * 240);
// B after W2: W2 replayed once more on a fresh doc, since looking at B then
// would sit between timed steps.
const docD = new Y.Doc();
for (let i = 0; i < w3First; ++i) Y.applyUpdate(docD, sent[i]);
check('B after W2', docD.getArray('tracks').toJSON(), positions);
for (let e = 0; e + undoCnt < editCnt; ++e) positions[edits[e][0] * noteCnt + edits[e][1]] = edits[e][2];
const stateA = docA.getArray('tracks').toJSON();
check('A after W4', stateA, positions);
for (let e = editCnt - undoCnt; e < editCnt; ++e) positions[edits[e][0] * noteCnt + edits[e][1]] = edits[e][2];
check('B after W3', docB.getArray('tracks').toJSON(), positions);
if (JSON.stringify(stateC) !== JSON.stringify(stateA)) failures.push('C does not hold what A saved');
const noteC = docC.getArray('tracks').get(0).get('notes').get(0);
noteC.set('position', -1);
if (noteC.get('position') !== -1) failures.push('C does not accept one more edit');
if (undoFailures !== 0) failures.push(`${undoFailures} undo failures`);
if (failures.length !== 0) {
  console.error(`trace.mjs: ${failures.join('; ')}`);
  process.exit(1);
}
