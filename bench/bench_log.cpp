// Costs of the logging and monitor write paths. Run by hand.

#include "kiv/mon/Monitor.h"
#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/util/LogMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using kiv::mon::Monitor;
using kiv::odbg::Debugger;

// Opens a log file in the temporary folder for the duration of a benchmark.
class BenchLogFile {
public:
  BenchLogFile() {
    const char *tmp_0 = std::getenv("TMPDIR");
    _path = std::string(tmp_0 != nullptr && *tmp_0 != '\0' ? tmp_0 : "/tmp") + "/kiv-bench-log-" +
            std::to_string(::getpid()) + ".txt";
    kiv::odbg::LogMgr::create_as_syslog("");
    kiv::odbg::LogMgr::create_as_util(kiv::odbg::LogMgr::Config());
    kiv::util::LogMgr::use_instance().open_file(_path);
  }
  ~BenchLogFile() {
    kiv::util::LogMgr::use_instance().close_file();
    std::remove(_path.c_str());
  }

private:
  std::string _path;
};

void BM_monitor_write_na(benchmark::State &state) {
  Monitor &mon = Monitor::use_instance();
  const uint32_t self = Monitor::thread_self();
  for (auto _ : state) {
    mon.write_na(self, Monitor::counter(), "BM_monitor_write_na", "a literal message");
  }
}
BENCHMARK(BM_monitor_write_na)->Threads(1)->Threads(4);

void BM_monitor_write(benchmark::State &state) {
  Monitor &mon = Monitor::use_instance();
  const uint32_t self = Monitor::thread_self();
  const std::string msg(static_cast<size_t>(state.range(0)), 'm');
  for (auto _ : state) {
    mon.write(self, Monitor::counter(), "BM_monitor_write", msg.c_str());
  }
}
BENCHMARK(BM_monitor_write)->Arg(16)->Arg(255)->Threads(1)->Threads(4);

// Rendering and queuing; the ring is written out every 63 lines.
void BM_log_write_cache(benchmark::State &state) {
  BenchLogFile file;
  kiv::odbg::LogMgr &mgr = kiv::odbg::LogMgr::use_instance();
  for (auto _ : state) {
    mgr.write_cache(Debugger::Level_ERROR, "decode(): Byte 3 of 4 is invalid (0x0C).", __FILE__ ", " __DATE__, "",
                    __LINE__);
  }
}
BENCHMARK(BM_log_write_cache);

// One formatted write and one stream flush per line.
void BM_log_write(benchmark::State &state) {
  BenchLogFile file;
  kiv::odbg::LogMgr &mgr = kiv::odbg::LogMgr::use_instance();
  for (auto _ : state) {
    mgr.write(Debugger::Level_ERROR, "decode(): Byte 3 of 4 is invalid (0x0C).", __FILE__ ", " __DATE__, "",
              __LINE__);
  }
}
BENCHMARK(BM_log_write);

// The caller's whole path: formatting into the stack buffer, then queuing.
void BM_log_macro_cached(benchmark::State &state) {
  BenchLogFile file;
  int idx = 0;
  for (auto _ : state) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "decode(): Byte %1% of the %2%-byte sequence is invalid (0x%3m2rw0X%).",
                  idx & 3, 4, idx & 255);
    ++idx;
  }
}
BENCHMARK(BM_log_macro_cached);

} // namespace
