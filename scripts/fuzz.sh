#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/, clang's libFuzzer, ASan and UBSan) in
# build/fuzz, makes their seed corpora from the project's own documents and
# runs every harness for SECONDS, all at once, one core each. Not part of
# ./test.sh. Findings land in build/fuzz/findings/<harness>/, the corpora in
# build/fuzz/corpus/<harness>/, each harness's log in build/fuzz/logs/.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
build=${KIV_FUZZ_BUILD:-$top/build/fuzz}

missing=()
while read -r pkg; do
  pkg=${pkg%%#*}; pkg=$(echo "$pkg" | xargs)
  [ -n "$pkg" ] || continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/fuzz-packages.txt"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKIV_SANITIZE=ON -DKIV_FUZZ=ON >/dev/null
cmake --build "$build" -j"${KIV_FUZZ_JOBS:-8}" --target fuzz_all

harnesses=(reader differentiator vm client_msgs server_frames convergence)
mkdir -p "$build/seeds" "$build/logs"
"$build/fuzz/fuzz_make_seeds" "$build/seeds"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h"
  # fork=1 with the ignore flags: a finding is kept and the run goes on;
  # -entropic=0: the entropic schedule spends most of the time weighing
  # features on a tree this size.
  "$build/fuzz/fuzz_$h" "$build/corpus/$h" "$build/seeds/$h" \
    -max_total_time="$seconds" -entropic=0 -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$build/findings/$h/" >"$build/logs/$h.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!harnesses[@]}"; do
  wait "${pids[$i]}" || status=1
done
for h in "${harnesses[@]}"; do
  echo "== $h: $(grep -E '^#[0-9]+' "$build/logs/$h.log" | tail -1)"
  echo "   findings: $(find "$build/findings/$h" -type f | wc -l)"
done
exit $status
