#pragma once

namespace kiv::txt::out {

// A character sink. Output arrives in whole writes: print_begin opens a new
// output (the device forgets its text), print_end closes each write (the device
// terminates its text). A device does not own what it is given.
class DevInterface {
public:
  virtual ~DevInterface() = default;

  void print_begin() { do_print_begin(); }
  void print_char(char c) { do_print_char(c); }
  void print_end() { do_print_end(); }

protected:
  DevInterface() = default;
  DevInterface(const DevInterface &) = default;
  DevInterface &operator=(const DevInterface &) = default;

  virtual void do_print_begin() = 0;
  virtual void do_print_char(char c) = 0;
  virtual void do_print_end() = 0;
};

} // namespace kiv::txt::out
