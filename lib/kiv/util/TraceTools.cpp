#include "kiv/util/TraceTools.h"

#include <cstdint>

namespace kiv::util {

void TraceTools::dump_mem_as_hex(char *buf_0, long buf_len, const void *data_ptr, long data_len) {
  if (buf_0 == nullptr || buf_len <= 0) {
    return;
  }
  static const char digit_0[] = "0123456789ABCDEF";
  const auto *byte_ptr = static_cast<const uint8_t *>(data_ptr);
  const long max_len = buf_len - 1;
  long pos = 0;
  bool cut_flag = false;
  for (long i = 0; i < data_len && byte_ptr != nullptr; ++i) {
    const char txt_0[3] = {digit_0[byte_ptr[i] >> 4], digit_0[byte_ptr[i] & 15], ' '};
    for (char c : txt_0) {
      if (pos >= max_len) {
        cut_flag = true;
        break;
      }
      buf_0[pos++] = c;
    }
    if (cut_flag) {
      break;
    }
  }
  buf_0[pos] = '\0';
  if (cut_flag) {
    truncate_string(buf_0, buf_len);
  }
}

void TraceTools::dump_mem_as_filtered_string(char *buf_0, long buf_len, const void *data_ptr, long data_len) {
  if (buf_0 == nullptr || buf_len <= 0) {
    return;
  }
  const auto *byte_ptr = static_cast<const uint8_t *>(data_ptr);
  const long max_len = buf_len - 1;
  long pos = 0;
  bool cut_flag = false;
  for (long i = 0; i < data_len && byte_ptr != nullptr; ++i) {
    if (pos >= max_len) {
      cut_flag = true;
      break;
    }
    const uint8_t b = byte_ptr[i];
    buf_0[pos++] = (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '~';
  }
  buf_0[pos] = '\0';
  if (cut_flag) {
    truncate_string(buf_0, buf_len);
  }
}

void TraceTools::truncate_string(char *buf_0, long buf_len) {
  if (buf_0 == nullptr || buf_len <= 0) {
    return;
  }
  const long end = buf_len - 1;
  for (long i = (end > 3) ? end - 3 : 0; i < end; ++i) {
    buf_0[i] = '.';
  }
  buf_0[end] = '\0';
}

} // namespace kiv::util
