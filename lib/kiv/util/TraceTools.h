#pragma once

namespace kiv::util {

// Bounded dumps of memory for log messages. Each writes at most buf_len - 1
// characters and a terminating zero; output that does not fit is cut and
// ends in "...". Nothing is written when buf_len is not positive.
class TraceTools {
public:
  TraceTools() = delete;

  // Every byte as two upper-case hexadecimal digits and one space.
  static void dump_mem_as_hex(char *buf_0, long buf_len, const void *data_ptr, long data_len);
  // Printable bytes unchanged, every other byte as "~".
  static void dump_mem_as_filtered_string(char *buf_0, long buf_len, const void *data_ptr, long data_len);
  // Ends the buffer with "..." and a terminating zero, as many dots as fit.
  static void truncate_string(char *buf_0, long buf_len);
};

} // namespace kiv::util
