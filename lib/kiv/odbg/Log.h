#pragma once

// The logging convention of every caller: the message is formatted with the
// "%1%" formatter into a MSG_BUF_SIZE stack buffer (no allocation), the source
// position is the file followed by ", " and the build date, the function is
// empty. Use:
//   KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "File::open(): Cannot open \"%1%\".", path);

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/txt/out/PrintNa.h"

namespace kiv::odbg {

// Bytes of the message buffer, terminating zero included.
inline constexpr int MSG_BUF_SIZE = 1024;

template <class... A>
void log_fmt(bool cached, int level, const char *file, long line, const char *fmt, const A &...args) {
  char buf[MSG_BUF_SIZE];
  buf[0] = '\0';
  kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
  p.print(fmt);
  (p.arg(args), ...);
  auto &mgr = LogMgr::use_instance();
  if (cached) {
    mgr.write_cache(static_cast<Debugger::Level>(level), buf, file, "", line);
  } else {
    mgr.write(static_cast<Debugger::Level>(level), buf, file, "", line);
  }
}

} // namespace kiv::odbg

#define KIV_LOG(level, ...) ::kiv::odbg::log_fmt(false, (level), __FILE__ ", " __DATE__, __LINE__, __VA_ARGS__)
#define KIV_LOG_CACHE(level, ...) ::kiv::odbg::log_fmt(true, (level), __FILE__ ", " __DATE__, __LINE__, __VA_ARGS__)
#define KIV_LOG_ERR(...) KIV_LOG(::kiv::odbg::Debugger::Level_ERROR, __VA_ARGS__)
