#pragma once

#include <atomic>
#include <cstdint>

namespace kiv::mon {

// One entry of the monitor's ring. Writers and dumps meet here without a
// lock: a sequence number is odd while a writer fills the entry, so that a
// dump takes only stable copies and two writers never fill it at once.
class Msg {
public:
  using CounterType = uint64_t;

  // Size of the message copy, with the terminating zero; longer messages are cut.
  static const int OUTPUT_SIZE = 256;

  Msg() = default;
  Msg(const Msg &other);
  Msg &operator=(const Msg &other);
  virtual ~Msg() = default;

  // Claims the entry for filling; false when another writer is filling it.
  // Lock-free and allocation-free.
  bool try_begin_write();
  // Fills a claimed entry. msg_0 is copied when copy_flag is set, else its
  // pointer is kept. Lock-free and allocation-free.
  void fill(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0, bool copy_flag);
  void end_write();

  // Copies the entry into dst unless a writer is at work on it.
  bool read_stable(Msg &dst) const;

  // The message: the pointer given to write_na, else the copy.
  const char *use_text() const { return _msg_0 != nullptr ? _msg_0 : _output; }

  uint32_t _thread = 0;
  CounterType _timestamp = 0;
  const char *_pretty_func_0 = nullptr; // null for an entry never written
  const char *_msg_0 = nullptr;         // null when the message was copied
  char _output[OUTPUT_SIZE] = {};

private:
  std::atomic<uint32_t> _seq{0};
};

} // namespace kiv::mon
