#pragma once

#include "kiv/mem/Array.h"
#include "kiv/task/IpcPortRemote.h"
#include "kiv/txt/out/PrintInterface.h"

#include <cstdint>
#include <string>

namespace kiv::task {

// A text printer whose output goes through a pipe port in messages of
// BUF_LEN bytes; complete() ends the text with a zero byte and sends the
// rest. A new print() drops what was not sent yet. The constructor waits
// until the reader's port exists. One thread at a time.
class PrintIpc : public kiv::txt::out::PrintInterface {
public:
  static constexpr int BUF_LEN = 256;

  explicit PrintIpc(const std::string &name);

  // Appends the terminating zero and sends what the buffer holds.
  void complete();

protected:
  void do_print_begin() override { _length = 0; }
  void do_print_char(char c) override;
  void do_print_end() override {}
  void do_reset() override { _length = 0; }
  bool do_is_truncated() const override { return false; }
  // Bytes waiting in the buffer.
  std::int32_t do_get_string_len() const override { return static_cast<std::int32_t>(_length); }

private:
  void flush();

  kiv::mem::Array<char, BUF_LEN> _buf;
  std::uint32_t _length = 0;
  IpcPortRemote _remote_port;
};

} // namespace kiv::task
