#pragma once

#include "kiv/txt/out/PrintInterface.h"

#include <cstdint>

namespace kiv::txt::out {

// Formats into the caller's fixed buffer and never allocates: safe for logging
// and crash paths. max_len counts the characters the buffer holds without the
// terminating zero (pass the buffer size minus one). Text beyond it is counted
// but not stored.
class PrintNa : public PrintInterface {
public:
  PrintNa(char *buf, long max_len);

protected:
  void do_print_begin() override { _len = 0; }
  void do_print_char(char c) override;
  void do_print_end() override;
  void do_reset() override;
  bool do_is_truncated() const override { return _len > _max_len; }
  std::int32_t do_get_string_len() const override { return _len; }

private:
  char *_buf;
  std::int32_t _max_len;
  std::int32_t _len = 0;
};

} // namespace kiv::txt::out
