#pragma once

// Input state record: a 4-byte header (written as 0, ignored on reading),
// then the 28-byte record of each of the 16 channels in order (table in
// MidiChannelState.h): 452 bytes.

#include "basic/Array.h"
#include "nudd/MidiChannelState.h"
#include "nudd/MidiInInterface.h"

namespace nudd {

// An input with the state of its 16 channels, bound to the manager's client.
class MidiInChn : public MidiInInterface {
public:
  static constexpr int NBR_CHN = 16;
  static constexpr int HEADER_SIZE = 4;
  static constexpr int STATE_SIZE = HEADER_SIZE + NBR_CHN * MidiChannelState::RECORD_SIZE;

  static std::int32_t get_max_size() { return STATE_SIZE; }

  int init() override;
  void restore() override;
  MidiChannelState &use_channel(int chn) { return _chn_arr[chn]; }
  const MidiChannelState &use_channel(int chn) const { return _chn_arr[chn]; }

protected:
  void do_set_pitch_bend_range(float semitones) override;
  double do_get_pitch_bend_range(int chn) const override;
  int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) override;
  int do_write_to_memory(std::uint8_t *ptr) const override;
  std::int32_t do_get_object_size() const override { return STATE_SIZE; }

private:
  basic::Array<MidiChannelState, NBR_CHN> _chn_arr;
};

} // namespace nudd
