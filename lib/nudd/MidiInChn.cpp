#include "nudd/MidiInChn.h"

#include "basic/ByteOrder.h"

#include <cmath>

namespace nudd {

int MidiInChn::init() {
  int ret = MidiInInterface::init();
  for (int chn = 0; chn < NBR_CHN && ret == 0; ++chn) {
    ret = _chn_arr[chn].init(use_midi_client(), chn);
  }
  return ret;
}

void MidiInChn::restore() {
  for (int chn = 0; chn < NBR_CHN; ++chn) {
    _chn_arr[chn].restore();
  }
}

void MidiInChn::do_set_pitch_bend_range(float semitones) {
  const double s = std::floor(semitones);
  const double h = std::floor((semitones - s) * 100);
  const int s_int = static_cast<int>(s);
  const int h_int = static_cast<int>(h);
  for (int chn = 0; chn < NBR_CHN; ++chn) {
    _chn_arr[chn].set_pitch_bend_range(h_int & 0x7F, s_int & 0x7F);
  }
}

double MidiInChn::do_get_pitch_bend_range(int chn) const {
  if (chn < 0 || chn >= NBR_CHN) {
    return 0;
  }
  return _chn_arr[chn].get_pitch_bend_range();
}

int MidiInChn::do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) {
  if (ptr == nullptr || len < STATE_SIZE) {
    return -1;
  }
  int ret = 0;
  for (int chn = 0; chn < NBR_CHN && ret == 0; ++chn) {
    ret = _chn_arr[chn].read_from_memory(ptr + HEADER_SIZE + chn * MidiChannelState::RECORD_SIZE,
                                         MidiChannelState::RECORD_SIZE);
  }
  return ret;
}

int MidiInChn::do_write_to_memory(std::uint8_t *ptr) const {
  basic::write_be_i32(ptr, 0);
  int ret = 0;
  for (int chn = 0; chn < NBR_CHN && ret == 0; ++chn) {
    ret = _chn_arr[chn].write_to_memory(ptr + HEADER_SIZE + chn * MidiChannelState::RECORD_SIZE);
  }
  return ret;
}

} // namespace nudd
