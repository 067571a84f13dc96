#pragma once

#include "kiv/conc/LockFreeCell.h"
#include "kiv/conc/LockFreeStack.h"
#include "kiv/lurn/AlignedAudioBufList.h"

#include <memory>

namespace kiv::lurn {

// The block buffers of one processing structure: a fixed number of ordinary
// buffers taken and returned through a lock-free stack while a cycle runs,
// then a trash buffer (only ever written) and a silence buffer, then any
// further trash buffers: nodes that may run at the same time on different
// threads each write a trash buffer of their own, never one buffer at once.
// allocate and copying run on the preparing thread before any processing
// thread sees the pool; take_buf and return_buf from any processing thread.
class AudioBufMgr {
public:
  // The extra buffers, numbered after the ordinary ones in this order.
  enum AddBuf {
    AddBuf_TRASH = 0,
    AddBuf_SILENCE,
    AddBuf_NBR_ELT
  };

  AudioBufMgr() = default;
  // Same size, own buffers; the samples are not copied.
  AudioBufMgr(const AudioBufMgr &other);
  AudioBufMgr &operator=(const AudioBufMgr &other) = delete;
  virtual ~AudioBufMgr() = default;

  // Every ordinary buffer is free afterwards; the first take_buf gives
  // nbr_buf - 1. A negative count counts as 0; there is always at least
  // one trash buffer.
  void allocate(int nbr_buf, int nbr_trash = 1);
  // -1 until allocate.
  int get_nbr_buf() const { return _nbr_buf; }
  // 0 until allocate.
  int get_nbr_trash() const { return _nbr_trash; }

  // Audio thread: a free buffer number, or -1 when none is left.
  int take_buf();
  // Audio thread: buf_index must come from take_buf.
  void return_buf(int buf_index);
  // Audio thread: up to nbr buffers in one step, as that many take_buf
  // would give them, into buf_arr; returns how many were free.
  int take_bufs(int *buf_arr, int nbr);
  // Audio thread: the buffers in one step, as return_buf on each in order
  // would leave the pool (the last one is taken first).
  void return_bufs(const int *buf_arr, int nbr);

  float *use_buf_normal(int buf_index) { return _storage.use_buf(buf_index); }
  // Trash 0 is the one numbered after the ordinary buffers; the others
  // follow the silence buffer.
  float *use_buf_trash(int trash = 0) {
    return _storage.use_buf((trash <= 0) ? _nbr_buf + AddBuf_TRASH : _nbr_buf + AddBuf_NBR_ELT + trash - 1);
  }
  float *use_buf_silence() { return _storage.use_buf(_nbr_buf + AddBuf_SILENCE); }

private:
  using Cell = kiv::conc::LockFreeCell<int>;

  int _nbr_buf = -1;
  int _nbr_trash = 0;
  AlignedAudioBufList _storage;
  std::unique_ptr<Cell[]> _buf_cell_pool;
  kiv::conc::LockFreeStack<int> _buf_stack;
};

} // namespace kiv::lurn
