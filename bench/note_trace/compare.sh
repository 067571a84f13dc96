#!/usr/bin/env bash
# Builds the Release note_trace, runs it and the yjs and loro peers
# interleaved RUNS times (3) at the default sizes, prints a table of medians
# with best-peer ÷ ours per step, then runs all three once at TRACKS=256
# EDITS=400000 and prints each step's time per note or per edit beside the
# default run's. A run whose checks fail stops the script.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${RUNS:-3}
build="$root/build/release"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target note_trace >/dev/null
for peer in yjs loro; do
  # The lock files pin the versions.
  [ -d "$here/peers/$peer/node_modules" ] || (cd "$here/peers/$peer" && npm ci --no-audit --no-fund >/dev/null)
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { # name, file, env...
  local name=$1 file=$2
  shift 2
  case $name in
    ours) env "$@" "$build/bench/note_trace/note_trace" >>"$file" ;;
    *) (cd "$here/peers/$name" && env "$@" node trace.mjs >>"$file") ;;
  esac
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for ((i = 1; i <= runs; ++i)); do
  for name in ours yjs loro; do
    run "$name" "$out/$name.default" TRACKS= NOTES= EDITS=
  done
done
for name in ours yjs loro; do
  run "$name" "$out/$name.growth" TRACKS=256 NOTES= EDITS=400000
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

node - "$out" <<'JS'
const fs = require('fs');
const dir = process.argv[2];
const read = (f) => fs.readFileSync(`${dir}/${f}`, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const names = ['ours', 'yjs', 'loro'];
const def = Object.fromEntries(names.map((n) => [n, read(`${n}.default`)]));
const grow = Object.fromEntries(names.map((n) => [n, read(`${n}.growth`)[0]]));
// The peers save and load on one core: their figures stand in both rows.
const peerKey = (k) => k.replace('_1t', '');
const steps = ['w1_build', 'w2_remote', 'w3_local', 'w3_remote', 'w4_undo', 'w5_save', 'w5_load', 'w5_save_1t', 'w5_load_1t'];
const med = (n, key) => median(def[n].map((r) => r[n === 'ours' ? key : peerKey(key)]));
const pad = (s, w) => String(s).padStart(w);
console.log(`\nmedians of ${def.ours.length} interleaved runs, ms (default sizes)`);
console.log(`${'step'.padEnd(12)}${pad('ours', 9)}${pad('yjs', 9)}${pad('loro', 9)}${pad('best peer / ours', 18)}`);
for (const s of steps) {
  const key = `${s}_ms`;
  const v = names.map((n) => med(n, key));
  console.log(`${s.padEnd(12)}${v.map((x) => pad(x.toFixed(1), 9)).join('')}${pad((Math.min(v[1], v[2]) / v[0]).toFixed(2), 18)}`);
}
console.log(`${'w5_bytes'.padEnd(12)}${names.map((n) => pad(median(def[n].map((r) => r.w5_bytes)), 9)).join('')}`);

// Time per unit: notes for W1, W2 and W5, edits for W3, undone edits for W4.
const units = (s, env) => {
  const notes = env.tracks * env.notes;
  if (s.startsWith('w3')) return env.edits;
  if (s.startsWith('w4')) return Math.min(env.edits, 1000);
  return notes;
};
const defEnv = { tracks: 64, notes: 1000, edits: 100000 };
const growEnv = { tracks: 256, notes: 1000, edits: 400000 };
console.log(`\ngrowth: µs per note (W1, W2, W5), per edit (W3), per undo (W4); default median → TRACKS=256 EDITS=400000 (one run)`);
console.log(`${'step'.padEnd(12)}${names.map((n) => pad(n, 26)).join('')}`);
for (const s of steps) {
  const key = `${s}_ms`;
  const cells = names.map((n) => {
    const k = n === 'ours' ? key : peerKey(key);
    const a = (med(n, key) * 1000) / units(s, defEnv);
    const b = (grow[n][k] * 1000) / units(s, growEnv);
    return pad(`${a.toFixed(2)} → ${b.toFixed(2)} (${(b / a).toFixed(1)}×)`, 26);
  });
  console.log(`${s.padEnd(12)}${cells.join('')}`);
}
JS
