#pragma once

#include "nudd/MidiReceiverInterface.h"

namespace nudd {

// Channel selector: answers 1 (accepted) for messages on its channel, or on
// any channel when the channel is negative, else 2 (refused).
class MidiChannelFilter : public MidiReceiverInterface {
public:
  void set_channel(int chn) { _chn = chn; }
  int get_channel() const { return _chn; }

protected:
  int do_send_midi_note_on(int chn, int, float, float, float, int) override { return answer(chn); }
  int do_send_midi_note_off(int chn, int, float) override { return answer(chn); }
  int do_send_midi_velo(int chn, int, float) override { return answer(chn); }
  int do_send_midi_pitch_bend(int chn, float) override { return answer(chn); }
  int do_send_midi_program_change(int chn, int) override { return answer(chn); }
  int do_send_midi_rpn(int chn, int, int) override { return answer(chn); }
  int do_send_midi_nrpn(int chn, int, int) override { return answer(chn); }
  int do_send_midi_cc(int chn, int, int) override { return answer(chn); }
  int do_send_midi_chn_cmd(int chn, int, int, int) override { return answer(chn); }

private:
  int answer(int chn) const { return (_chn < 0 || _chn == chn) ? 1 : 2; }

  int _chn = -1;
};

} // namespace nudd
