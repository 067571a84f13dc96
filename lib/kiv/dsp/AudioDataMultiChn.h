#pragma once

#include <cstdint>

namespace kiv::dsp {

// The audio of one pin for one block: up to MAX_NBR_CHN channel buffers of
// 32-bit float samples, all of the same block, and whether the block is known
// to be silent. The set never owns the buffers it points to. No operation
// allocates; channel indices are not checked.
class AudioDataMultiChn {
public:
  static constexpr int MAX_NBR_CHN = 64;

  enum Activity : int {
    Activity_NORMAL = 0,          // the buffers hold signal
    Activity_SILENT = 1,          // the block is silence
    Activity_SILENT_DEFERRED = 2, // silence not yet written into the buffers
    Activity_NBR_ELT = 3
  };

  AudioDataMultiChn() = default;
  // That many channels, every pointer null.
  explicit AudioDataMultiChn(int nbr_chn);
  // Copies the count, the activity and the pointers of the channels in use.
  AudioDataMultiChn(const AudioDataMultiChn &other);
  AudioDataMultiChn &operator=(const AudioDataMultiChn &other);
  virtual ~AudioDataMultiChn() = default;

  int get_nbr_chn() const { return _nbr_chn; }
  // Pointers newly covered become null; those beyond a smaller count are
  // kept. A count outside [0, MAX_NBR_CHN] is clamped and logged.
  void set_nbr_chn(int nbr_chn);
  // Channel k points at buf_list_ptr[k] + offset (offset in samples). The
  // count is clamped as by set_nbr_chn.
  void set_all(int nbr_chn, float *const *buf_list_ptr, long offset);

  void set_chn(int index, float *buf_ptr) { _chn_list[index] = buf_ptr; }
  float *use_chn(int index) { return _chn_list[index]; }
  // The same pointer, seen as read-only.
  void set_chn_ro(int index, const float *buf_ptr) { _chn_list[index] = const_cast<float *>(buf_ptr); }
  const float *use_chn_ro(int index) const { return _chn_list[index]; }
  float **use_chn_list() { return _chn_list; }
  const float *const *use_chn_list_ro() const { return _chn_list; }

  // The flag is not part of the set's logical constness: a reader may mark
  // the block silent.
  Activity get_activity() const { return _activity; }
  void set_activity(Activity activity) const { _activity = activity; }

  // True when every channel in use has a buffer (true for no channel).
  bool is_valid() const;

private:
  static int clamp_nbr_chn(int nbr_chn, const char *fnc_name_0);

  float *_chn_list[MAX_NBR_CHN] = {};
  int _nbr_chn = 0;
  mutable Activity _activity = Activity_NORMAL;
};

} // namespace kiv::dsp
