#include "kiv/tessor/client/net/IffOutputRope.h"

#include "kiv/tessor/client/net/IffInput.h"

namespace kiv::tessor::client::net {

IffOutputRope::IffOutputRope(std::uint32_t id) {
  _elem_list.reserve(16);
  _elem_list.push_back({nullptr, id});
  _elem_list.push_back({nullptr, IffInput::CHUNK_HEADER_SIZE});
}

void IffOutputRope::push_no_copy(std::uint32_t id, const void *data_ptr, std::uint32_t count) {
  _elem_list.push_back({nullptr, id});
  _elem_list.push_back({nullptr, count + IffInput::CHUNK_HEADER_SIZE});
  _elem_list.push_back({static_cast<const std::uint8_t *>(data_ptr), count});
  _elem_list[1].val += count + IffInput::CHUNK_HEADER_SIZE;
}

void IffOutputRope::push_no_copy(std::uint32_t id, const std::string &txt) {
  push_no_copy(id, txt.data(), static_cast<std::uint32_t>(txt.size()));
}

void IffOutputRope::send() {
  for (const Elem &elem : _elem_list) {
    std::uint8_t word_arr[4];
    Event event{};
    if (elem.data_ptr == nullptr) {
      IffInput::write_word(word_arr, elem.val);
      event = {word_arr, 4};
    } else {
      event = {elem.data_ptr, elem.val};
    }
    _delegate.param_ref_signal(event);
  }
  _elem_list.clear();
}

} // namespace kiv::tessor::client::net
