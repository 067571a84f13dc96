#include "kiv/tessor/client/net/IffInput.h"

#include "kiv/odbg/Log.h"

#include <memory>

namespace kiv::tessor::client::net {

void IffInput::feed(const void *data_ptr, std::uint32_t count) {
  if (_broken_flag) {
    return;
  }
  const auto *byte_ptr = static_cast<const std::uint8_t *>(data_ptr);
  _buf_arr.insert(_buf_arr.end(), byte_ptr, byte_ptr + count);
  while (decode_step()) {
  }
}

bool IffInput::decode_step() {
  while (_length == 0) {
    if (_buf_arr.size() < 4) {
      return false;
    }
    const std::uint32_t length = read_word(_buf_arr.data());
    _buf_arr.erase(_buf_arr.begin(), _buf_arr.begin() + 4);
    if (length == 0) {
      continue; // keep-alive
    }
    if (length < CHUNK_HEADER_SIZE || length > MAX_MSG_LEN) {
      // Without a trusted length the next message cannot be found.
      _length = length;
      fail("a message length out of bounds");
      return false;
    }
    _length = length;
  }
  if (_buf_arr.size() < _length) {
    Event info{Event::Type_INFO, _length, _counter, std::uint32_t(_buf_arr.size()), 0, {}};
    emit(info);
    return false;
  }
  _pos = 0;
  _state = State_NONE;
  if (read_word(_buf_arr.data() + 4) != _length) {
    fail("a top-level size other than the message length");
    return false;
  }
  bool ok_flag = emit_chunk(Event::Type_START, 0);
  while (ok_flag && _state != State_NONE) {
    _pos += (_state == State_ITERATE) ? _chunk_size : CHUNK_HEADER_SIZE;
    _state = State_NONE;
    if (_pos < _length) {
      ok_flag = emit_chunk(Event::Type_CHUNK, _pos);
    }
  }
  if (!ok_flag) {
    return false;
  }
  const std::uint32_t length = _length;
  ++_counter;
  Event end{Event::Type_END, length, _counter, length, 0, {}};
  _buf_arr.erase(_buf_arr.begin(), _buf_arr.begin() + length);
  _length = 0;
  _pos = 0;
  emit(end);
  return !_buf_arr.empty();
}

bool IffInput::emit_chunk(Event::Type type, std::uint32_t pos) {
  const std::uint32_t left = _length - pos;
  if (left < CHUNK_HEADER_SIZE) {
    fail("a chunk header past the message's end");
    return false;
  }
  const std::uint8_t *chunk_ptr = _buf_arr.data() + pos;
  const std::uint32_t size = read_word(chunk_ptr + 4);
  if (size < CHUNK_HEADER_SIZE || size > left) {
    fail("a chunk size below its header or past the message's end");
    return false;
  }
  _chunk_size = size;
  Event event{type, _length, _counter, _length, read_word(chunk_ptr), {}};
  if (size > CHUNK_HEADER_SIZE) {
    auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(chunk_ptr + CHUNK_HEADER_SIZE, chunk_ptr + size);
    event.content.assign(bytes_aptr);
  }
  emit(event);
  return true;
}

void IffInput::fail(const char *reason_0) {
  KIV_LOG_ERR("IffInput::feed(): Dropped a message of length %1% with %2%; the stream is broken.", _length, reason_0);
  Event event{Event::Type_ERROR, _length, _counter, std::uint32_t(_buf_arr.size()), 0, {}};
  _broken_flag = true;
  _buf_arr.clear();
  _buf_arr.shrink_to_fit();
  _length = 0;
  _pos = 0;
  _state = State_NONE;
  emit(event);
}

} // namespace kiv::tessor::client::net
