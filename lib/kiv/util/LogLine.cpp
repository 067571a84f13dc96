#include "kiv/util/LogLine.h"

#include <cstring>

namespace kiv::util {

namespace {

void copy_cut(char *dst_0, const char *src_0, int size) {
  if (src_0 == nullptr) {
    dst_0[0] = '\0';
    return;
  }
  const size_t len = ::strnlen(src_0, size - 1);
  std::memcpy(dst_0, src_0, len);
  dst_0[len] = '\0';
}

} // namespace

LogLine::LogLine() {
  _scope[0] = '\0';
  _msg[0] = '\0';
}

void LogLine::set_log(int32_t ord, double date, const char *msg_0, const char *scope_0, int32_t line_nbr) {
  _ord = ord;
  _date = date;
  copy_cut(_msg, msg_0, TXT_SIZE);
  copy_cut(_scope, scope_0, TXT_SIZE);
  _line_nbr = line_nbr;
}

} // namespace kiv::util
