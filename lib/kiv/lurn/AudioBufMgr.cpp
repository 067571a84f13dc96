#include "kiv/lurn/AudioBufMgr.h"

#include "kiv/lurn/BufferClearer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace kiv::lurn {

AudioBufMgr::AudioBufMgr(const AudioBufMgr &other) {
  if (other._nbr_buf >= 0) {
    allocate(other._nbr_buf, other._nbr_trash);
  }
}

void AudioBufMgr::allocate(int nbr_buf, int nbr_trash) {
  nbr_buf = std::max(nbr_buf, 0);
  nbr_trash = std::max(nbr_trash, 1);
  while (_buf_stack.pop() != nullptr) {
  }
  const int total = nbr_buf + AddBuf_NBR_ELT;
  _storage.allocate(total + nbr_trash - 1);
  _buf_cell_pool = std::make_unique<Cell[]>(static_cast<size_t>(total));
  for (int i = 0; i < nbr_buf; ++i) {
    _buf_cell_pool[static_cast<size_t>(i)]._val = i;
    _buf_stack.push(_buf_cell_pool[static_cast<size_t>(i)]);
  }
  _nbr_buf = nbr_buf;
  _nbr_trash = nbr_trash;
  BufferClearer::clear_buf_antidenormal(use_buf_silence(), AlignedAudioBufList::MAX_BUF_SIZE);
}

int AudioBufMgr::take_buf() {
  Cell *cell = _buf_stack.pop();
  return (cell == nullptr) ? -1 : cell->_val;
}

void AudioBufMgr::return_buf(int buf_index) {
  assert(buf_index >= 0 && buf_index < _nbr_buf);
  _buf_stack.push(_buf_cell_pool[static_cast<size_t>(buf_index)]);
}

int AudioBufMgr::take_bufs(int *buf_arr, int nbr) {
  int taken = 0;
  Cell *last = nullptr;
  Cell *cell = _buf_stack.pop_chain(nbr, taken, last);
  for (int i = 0; i < taken; ++i) {
    buf_arr[i] = cell->_val;
    cell = cell->_next_ptr.read_ptr();
  }
  return taken;
}

void AudioBufMgr::return_bufs(const int *buf_arr, int nbr) {
  if (nbr <= 0) {
    return;
  }
  // Chained from the last one down, so that the last one ends on top.
  for (int i = nbr - 1; i > 0; --i) {
    assert(buf_arr[i] >= 0 && buf_arr[i] < _nbr_buf);
    _buf_cell_pool[static_cast<size_t>(buf_arr[i])]._next_ptr = &_buf_cell_pool[static_cast<size_t>(buf_arr[i - 1])];
  }
  assert(buf_arr[0] >= 0 && buf_arr[0] < _nbr_buf);
  _buf_stack.push_chain(_buf_cell_pool[static_cast<size_t>(buf_arr[nbr - 1])],
                        _buf_cell_pool[static_cast<size_t>(buf_arr[0])]);
}

} // namespace kiv::lurn
