#pragma once

#include "kiv/mem/AllocAlign.h"

#include <vector>

namespace kiv::lurn {

// Sample buffers of MAX_BUF_SIZE floats each, carved one after the other
// from one block whose start is aligned on 16 bytes, so that every buffer
// starts on a 16-byte boundary. The engine allocates them for the device pins
// and the processing graph, outside the audio thread.
class AlignedAudioBufList {
public:
  static constexpr int MAX_BUF_SIZE = 2048;
  static constexpr int ALIGNMENT = 16;

  AlignedAudioBufList() = default;
  // As many buffers as the other list, all zero: the samples are not copied.
  AlignedAudioBufList(const AlignedAudioBufList &other);
  // Buffers point into their own list's block: a list is never assigned.
  AlignedAudioBufList &operator=(const AlignedAudioBufList &other) = delete;
  virtual ~AlignedAudioBufList() = default;

  // Resizes to nbr_buf buffers (a negative number counts as 0); new samples
  // are 0. Every previous buffer pointer becomes invalid.
  void allocate(int nbr_buf);
  float *use_buf(int index) { return _list[index]; }
  const float *use_buf(int index) const { return _list[index]; }
  int get_nbr_buf() const { return static_cast<int>(_list.size()); }

private:
  static_assert(MAX_BUF_SIZE * sizeof(float) % ALIGNMENT == 0, "every buffer starts on the boundary");

  std::vector<float, kiv::mem::AllocAlign<float, ALIGNMENT>> _data;
  std::vector<float *> _list;
};

} // namespace kiv::lurn
