// The note-trace workload on loro, for comparison with ../../main.cpp in the
// same run conditions: a list of 64 track maps, each holding a list of note
// maps; 1,000 notes per track built one commit per note (W1), imported by a
// second doc (W2), 100,000 random position edits, each note looked up by its
// index (W3), undo of the last 1,000 of them (W4), and a snapshot exported
// and imported by a fresh doc (W5; the import is lazy, so the load is timed
// together with reading the whole document). Prints one JSON line with the
// same keys, then checks the docs after the last timed step and exits
// non-zero when one differs. TRACKS, NOTES and EDITS override the sizes.

import { LoroDoc, LoroList, LoroMap, UndoManager } from 'loro-crdt';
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

const docA = new LoroDoc();
docA.setPeerId(1n);
const docB = new LoroDoc();
docB.setPeerId(2n);
const sent = [];
docA.subscribeLocalUpdates((update) => { sent.push(update); });

const tracksA = docA.getList('tracks');
const trackNotes = [];
for (let t = 0; t < trackCnt; ++t) {
  const track = tracksA.insertContainer(t, new LoroMap());
  trackNotes.push(track.setContainer('notes', new LoroList()));
}
docA.commit();
for (const u of sent) docB.import(u);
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
    const note = trackNotes[t].insertContainer(n, new LoroMap());
    note.set('position', n * 240);
    note.set('duration', 120);
    note.set('pitch', 36 + (n % 48));
    note.set('velocity', 0.75);
    docA.commit();
  }
}
const w1BuildMs = performance.now() - clock;
let w1Bytes = 0;
for (let i = w1First; i < sent.length; ++i) w1Bytes += sent[i].length;

// W2
clock = performance.now();
for (let i = w1First; i < sent.length; ++i) docB.import(sent[i]);
const w2RemoteMs = performance.now() - clock;
const w3First = sent.length;

// W3: every commit is its own undo step, and the manager keeps all that W4 undoes.
const undo = new UndoManager(docA, { mergeInterval: 0, maxUndoSteps: undoCnt });
clock = performance.now();
for (let e = 0; e < editCnt; ++e) {
  const [t, n, position] = edits[e];
  tracksA.get(t).get('notes').get(n).set('position', position);
  docA.commit();
}
const w3LocalMs = performance.now() - clock;
clock = performance.now();
for (let i = w3First; i < sent.length; ++i) docB.import(sent[i]);
const w3RemoteMs = performance.now() - clock;

// W4
let undoFailures = 0;
clock = performance.now();
for (let u = 0; u < undoCnt; ++u) {
  if (!undo.undo()) ++undoFailures;
}
const w4UndoMs = performance.now() - clock;

// W5
clock = performance.now();
const file = docA.export({ mode: 'snapshot' });
const w5SaveMs = performance.now() - clock;
const docC = new LoroDoc();
docC.setPeerId(3n);
clock = performance.now();
docC.import(file);
const stateC = docC.toJSON().tracks;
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
    const notes = state?.[t]?.notes ?? [];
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
const docD = new LoroDoc();
for (let i = 0; i < w3First; ++i) docD.import(sent[i]);
check('B after W2', docD.toJSON().tracks, positions);
for (let e = 0; e + undoCnt < editCnt; ++e) positions[edits[e][0] * noteCnt + edits[e][1]] = edits[e][2];
const stateA = docA.toJSON().tracks;
check('A after W4', stateA, positions);
for (let e = editCnt - undoCnt; e < editCnt; ++e) positions[edits[e][0] * noteCnt + edits[e][1]] = edits[e][2];
check('B after W3', docB.toJSON().tracks, positions);
if (JSON.stringify(stateC) !== JSON.stringify(stateA)) failures.push('C does not hold what A saved');
const noteC = docC.getList('tracks').get(0).get('notes').get(0);
noteC.set('position', -1);
docC.commit();
if (noteC.get('position') !== -1) failures.push('C does not accept one more edit');
if (undoFailures !== 0) failures.push(`${undoFailures} undo failures`);
if (failures.length !== 0) {
  console.error(`trace.mjs: ${failures.join('; ')}`);
  process.exit(1);
}
