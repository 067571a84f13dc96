#pragma once

#include "kiv/util/Delegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::tessor::client::net {

// One outgoing session-link message under construction (the layout is
// IffInput.h's). Sub-chunk payloads are referenced, never copied: the caller
// keeps them alive until send() has returned. Not thread-safe.
class IffOutputRope {
public:
  // What the output delegate receives: one element's bytes.
  struct Event {
    const std::uint8_t *data_ptr;
    std::uint32_t size;
  };

  // A 32-bit word (written big-endian) or a reference to caller bytes.
  struct Elem {
    const std::uint8_t *data_ptr; // null for a word
    std::uint32_t val;            // the word, or the referenced byte count
  };

  // Starts a message whose top-level chunk is id.
  explicit IffOutputRope(std::uint32_t id);

  // Appends a sub-chunk holding count caller-owned bytes.
  void push_no_copy(std::uint32_t id, const void *data_ptr, std::uint32_t count);
  // The same with a text's bytes (no terminating zero); txt must outlive send().
  void push_no_copy(std::uint32_t id, const std::string &txt);

  // The top-level chunk's size, its own 8-byte header included; 0 once sent.
  std::uint32_t get_size() const { return _elem_list.size() < 2 ? 0 : _elem_list[1].val; }

  // M: a method of T taking an Event reference.
  template <class T, auto M>
  void bind(T &obj) {
    _delegate.param_ref_set<T, Event, M>(obj);
  }

  // One delegate call per element, in order; then the rope is empty. The
  // length prefix is the sender's to write first.
  void send();

private:
  std::vector<Elem> _elem_list;
  kiv::util::Delegate _delegate;
};

} // namespace kiv::tessor::client::net
