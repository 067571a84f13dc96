#include "kiv/task/PrintIpc.h"

namespace kiv::task {

PrintIpc::PrintIpc(const std::string &name) : _remote_port(name) {}

void PrintIpc::do_print_char(char c) {
  _buf[static_cast<std::int32_t>(_length)] = c;
  ++_length;
  if (_length == BUF_LEN) {
    flush();
  }
}

void PrintIpc::complete() {
  do_print_char('\0');
  if (_length > 0) {
    flush();
  }
}

void PrintIpc::flush() {
  // A failed send is logged by the port; the text is dropped either way.
  _remote_port.send(&_buf[0], _length);
  _length = 0;
}

} // namespace kiv::task
