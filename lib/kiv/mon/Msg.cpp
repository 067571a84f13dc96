#include "kiv/mon/Msg.h"

namespace kiv::mon {

namespace {

// Field accesses shared by writers and dumps are atomic. Stores release and
// loads acquire (plain moves on x86-64), so that a dump seeing a field of a
// write in progress also sees that write's odd sequence number afterwards;
// no separate fences, which ThreadSanitizer cannot follow.
template <class T>
void store(T &field, T val) {
  std::atomic_ref<T>(field).store(val, std::memory_order_release);
}

template <class T>
T load(const T &field) {
  return std::atomic_ref<T>(const_cast<T &>(field)).load(std::memory_order_acquire);
}

} // namespace

Msg::Msg(const Msg &other)
    : _thread(other._thread), _timestamp(other._timestamp), _pretty_func_0(other._pretty_func_0),
      _msg_0(other._msg_0), _seq(other._seq.load(std::memory_order_relaxed) & ~1u) {
  for (int i = 0; i < OUTPUT_SIZE; ++i) {
    _output[i] = other._output[i];
  }
}

Msg &Msg::operator=(const Msg &other) {
  if (this != &other) {
    _thread = other._thread;
    _timestamp = other._timestamp;
    _pretty_func_0 = other._pretty_func_0;
    _msg_0 = other._msg_0;
    for (int i = 0; i < OUTPUT_SIZE; ++i) {
      _output[i] = other._output[i];
    }
  }
  return *this;
}

bool Msg::try_begin_write() {
  uint32_t seq = _seq.load(std::memory_order_relaxed);
  if ((seq & 1u) != 0 || !_seq.compare_exchange_strong(seq, seq + 1, std::memory_order_relaxed)) {
    return false;
  }
  return true;
}

void Msg::fill(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0,
               bool copy_flag) {
  store(_thread, thread);
  store(_timestamp, timestamp);
  store(_pretty_func_0, pretty_func_0);
  if (!copy_flag) {
    store(_msg_0, msg_0);
    return;
  }
  store(_msg_0, static_cast<const char *>(nullptr));
  int len = 0;
  if (msg_0 != nullptr) {
    for (; len < OUTPUT_SIZE - 1 && msg_0[len] != '\0'; ++len) {
      store(_output[len], msg_0[len]);
    }
  }
  store(_output[len], '\0');
}

void Msg::end_write() { _seq.fetch_add(1, std::memory_order_release); }

bool Msg::read_stable(Msg &dst) const {
  const uint32_t seq = _seq.load(std::memory_order_acquire);
  if ((seq & 1u) != 0) {
    return false;
  }
  dst._thread = load(_thread);
  dst._timestamp = load(_timestamp);
  dst._pretty_func_0 = load(_pretty_func_0);
  dst._msg_0 = load(_msg_0);
  for (int i = 0; i < OUTPUT_SIZE; ++i) {
    dst._output[i] = load(_output[i]);
    if (dst._output[i] == '\0') {
      break;
    }
  }
  dst._output[OUTPUT_SIZE - 1] = '\0';
  return _seq.load(std::memory_order_relaxed) == seq;
}

} // namespace kiv::mon
