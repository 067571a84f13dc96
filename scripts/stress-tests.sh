#!/usr/bin/env bash
# The repeat check for flaky tests: every test of the suites that use
# threads, sockets, processes or time runs until it fails, at most REPEAT
# times (default 20), then the whole suite runs WHOLE times (default 5).
# Any failure fails the script.
#
#   scripts/stress-tests.sh [--load[=N]] [--repeat N] [--whole N] [--jobs N] [-R REGEX]
#
#   --load[=N]  keeps N busy loops running meanwhile (default: nproc), so that
#               threads lose their pace as they do on a loaded machine
#   --repeat N  repeats of each threaded test (0 skips them)
#   --whole N   runs of the whole suite (0 skips them)
#   --jobs N    parallel tests and build jobs (default 8)
#   -R REGEX    repeats only the tests matching REGEX instead of the list below
#
# BUILD_DIR chooses the build folder (default build/asan; a ThreadSanitizer
# tree such as build/tsan works too and uses scripts/tsan-suppressions.txt).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Suites (GoogleTest suite names) that use threads, sockets, processes or time.
SUITES=(
  # kiv_sys: threads, locks, clocks, child processes
  ThreadBase ThreadBaseStress ThreadMgr ThreadSync ThreadSyncStress Mutex MutexStress CritSec
  ReadWriteLock ReadWriteLockStress InterlockedStress TimerReliable TimerFine CpuTimer MonoClock
  HeldClock ProcessTest IterateOnThreads PersistentKeyListProcessTest FileRef FileRefOp
  # kiv_task: run loops, timers, ports, pipes between processes
  RunLoop RunLoopGui RunLoopManagerStress Timer Clock Port Event EndToEnd TaskAlloc
  IpcPort IpcPortBiDir IpcData IpcLogThinner PrintIpc ReceiverIpc
  # kiv_conc: lock-free containers under contention
  AtomicInt AtomicMem AtomicPtr AtomicIntOp AtomicPtrIntPair LockFreeLink LockFreeCell CellPool
  CellPoolStress LockFreeQueue LockFreeQueueStress LockFreeStack LockFreeStackStress SpinBackoff
  NoAllocation
  # kiv_net: sockets and the HTTP client against a local server
  SocketPair SocketUtil CurlEasy CurlEasyTest CookieGatherer CookieTransferTest FormSection FormPostTest
  # kiv_mon: the monitor's threads and ring buffer
  Monitor MonitorAlloc MsgRingBuffer Msg
  # kiv_util: the log writer and singletons across threads
  LogMgrFile LogMgrExit LogMgrFlushLine SingletonBase ObservableSingleMixin NotificationFlag
  # kiv_vorl: collaboration over sockets and threads
  Collaboration ComLayerClientBase TcpTestClientLayer TcpTestServer ServerTest DocumentClient
  DocumentClientMaster HostSlot GuestSlot MirrorSlots NormalSlot EngineMirror TwoReplicas
  PostManTest DataMaster
  # kiv_fesk: the audio engine's threads and the test JACK server
  AudioIOCoreJack AudioIOCoreRouting AudioIOCoreControl Discovery EngineOnJack PortaudioFactory
  PortaudioAccess CallbackInterface
  # plug-in framework: the background thread, the hand-over containers, the held clock
  BkgThread LockFreeBuffer LockFreeBufferRingFifo ParamPriority
  # the loaded test effect: background gestures, bank publishers beside the audio thread
  Vst2Plugin Vst2EndToEnd Vst2PluginAlloc
)

load=0
repeat=20
whole=5
jobs=8
regex=""
while [[ $# -gt 0 ]]; do
  case "$1" in
  --load) load=$(nproc) ;;
  --load=*) load=${1#--load=} ;;
  --repeat) repeat=$2; shift ;;
  --whole) whole=$2; shift ;;
  --jobs) jobs=$2; shift ;;
  -R) regex=$2; shift ;;
  -h | --help) sed -n '2,18p' "$0"; exit 0 ;;
  *) echo "stress-tests.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [[ -z "$regex" ]]; then
  regex="^($(IFS='|'; echo "${SUITES[*]}"))\\."
fi

build=${BUILD_DIR:-build/asan}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt}

load_pids=()
stop_load() {
  for pid in "${load_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${load_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  load_pids=()
}
trap stop_load EXIT
for ((idx = 0; idx < load; ++idx)); do
  (while :; do :; done) &
  load_pids+=($!)
done
if ((load > 0)); then
  echo "stress-tests.sh: $load busy loops running"
fi

status=0
if ((repeat > 0)); then
  echo "stress-tests.sh: threaded suites, each test until it fails, at most $repeat times"
  ctest --test-dir "$build" -R "$regex" -j"$jobs" --timeout 300 --repeat until-fail:"$repeat" --output-on-failure || status=1
fi
if ((whole > 0)); then
  echo "stress-tests.sh: the whole suite, $whole times"
  ctest --test-dir "$build" -j"$jobs" --timeout 300 --repeat until-fail:"$whole" --output-on-failure || status=1
fi
stop_load
exit "$status"
