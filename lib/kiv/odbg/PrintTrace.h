#pragma once

#include "kiv/txt/out/PrintNa.h"

namespace kiv::odbg {

// Formats into a line buffer and sends every completed line (ended by a line
// feed or a carriage return) to the debug log at level INFO. A last line
// without a line end stays pending until the next output drops it. Takes the
// log's lock for each line.
class PrintTrace : public kiv::txt::out::PrintInterface {
public:
  static constexpr int LINE_BUF_SIZE = 4096;

  PrintTrace();

protected:
  void do_print_begin() override;
  void do_print_char(char c) override;
  void do_print_end() override {}
  void do_reset() override;
  bool do_is_truncated() const override;
  std::int32_t do_get_string_len() const override;

private:
  char _line_buf[LINE_BUF_SIZE];
  kiv::txt::out::PrintNa _line;
};

} // namespace kiv::odbg
