#pragma once

// The session link's message layout, both directions (integers unsigned,
// big-endian):
//
//   offset  size    field
//   0       4       L: bytes that follow; 0 is a keep-alive (no chunk)
//   4       4       top-level chunk identifier (4 ASCII bytes, "cxrq" = 0x63787271)
//   8       4       top-level chunk size S, always L
//   12      L - 8   content: sub-chunks back to back
//
// A chunk is identifier (4), size S (4, counting its own 8-byte header) and
// S - 8 content bytes; no padding follows an odd size. Accepted here:
// 8 <= L <= MAX_MSG_LEN, top-level S = L, each chunk walked 8 <= S <= what
// is left of the message. Anything else is a broken stream (Type_ERROR).

#include "kiv/util/Delegate.h"
#include "kiv/vorl/object/DataMaster.h"

#include <cstdint>
#include <vector>

namespace kiv::tessor::client::net {

// Reassembles messages from the received byte stream and walks their chunks
// as its handler asks. Not thread-safe: fed and walked on one thread.
class IffInput {
public:
  static constexpr std::uint32_t CHUNK_HEADER_SIZE = 8;
  // Longest message accepted; a longer length breaks the stream.
  static constexpr std::uint32_t MAX_MSG_LEN = 256u * 1024 * 1024;

  enum State : int {
    State_NONE = 0,
    State_ITERATE = 1, // go to the chunk after the current one
    State_ENTER = 2,   // go to the current chunk's first sub-chunk
  };

  struct Event {
    enum Type : int {
      Type_START = 0, // the top-level chunk of a complete message
      Type_END = 1,   // the walk is over; counter already incremented
      Type_CHUNK = 2, // the chunk reached by the last enter or iterate
      Type_INFO = 3,  // a message is incomplete; count = bytes buffered
      Type_ERROR = 4, // sizes that break the stream: the message is dropped
    };
    Type type;
    std::uint32_t length;
    std::uint64_t counter;
    std::uint32_t count;
    std::uint32_t id;
    kiv::vorl::DataMaster content; // a copy; empty when S <= 8
  };

  static std::uint32_t read_word(const std::uint8_t *ptr) {
    return (std::uint32_t(ptr[0]) << 24) | (std::uint32_t(ptr[1]) << 16) | (std::uint32_t(ptr[2]) << 8) |
           std::uint32_t(ptr[3]);
  }
  static void write_word(std::uint8_t *ptr, std::uint32_t val) {
    ptr[0] = std::uint8_t(val >> 24);
    ptr[1] = std::uint8_t(val >> 16);
    ptr[2] = std::uint8_t(val >> 8);
    ptr[3] = std::uint8_t(val);
  }

  // M: a method of T taking an Event reference.
  template <class T, auto M>
  void bind(T &obj) {
    _delegate.param_ref_set<T, Event, M>(obj);
  }

  // Buffers the bytes and decodes every complete message. After a
  // Type_ERROR the stream cannot be trusted: later feeds are ignored.
  void feed(const void *data_ptr, std::uint32_t count);

  // From the handler, during START or CHUNK: the next step of the walk.
  void process_enter() { _state = State_ENTER; }
  void process_iterate() { _state = State_ITERATE; }

  std::uint64_t get_counter() const { return _counter; }
  bool is_broken() const { return _broken_flag; }
  // Bytes held, for the bound on the buffer.
  std::size_t get_buffered() const { return _buf_arr.size(); }

private:
  // False when no more can be done with what is buffered.
  bool decode_step();
  // False (logged, ERROR emitted) when the chunk at pos does not fit.
  bool emit_chunk(Event::Type type, std::uint32_t pos);
  void fail(const char *reason_0);
  void emit(Event &event) { _delegate.param_ref_signal(event); }

  std::vector<std::uint8_t> _buf_arr;
  std::uint32_t _length = 0; // of the message being assembled, 0 when none
  std::uint64_t _counter = 0;
  std::uint32_t _pos = 0;
  std::uint32_t _chunk_size = 0; // of the chunk at _pos
  State _state = State_NONE;
  bool _broken_flag = false;
  kiv::util::Delegate _delegate;
};

} // namespace kiv::tessor::client::net
