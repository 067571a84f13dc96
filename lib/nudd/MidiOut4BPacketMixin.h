#pragma once

#include "nudd/MidiOutInterface.h"

namespace nudd {

// The receiver view of an output as 4-byte packets through enqueue_event:
// controllers, raw channel commands, program changes (with the bank as
// controllers 0 and 32), RPN and NRPN (selector and data entry controllers
// in the manager's NRPN compatibility order), real-time and common
// messages. Notes, pressure, bends, system exclusive and reset are not sent.
// A send is taken only when every packet was; all packets are tried.
class MidiOut4BPacketMixin : public MidiOutInterface {
protected:
  int do_send_midi_program_change(int chn, int program) override;
  int do_send_midi_rpn(int chn, int rpn, int val) override;
  int do_send_midi_nrpn(int chn, int nrpn, int val) override;
  int do_send_midi_cc(int chn, int ctrl, int val) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
  int do_send_midi_rt_cmd(int status) override;
  int do_send_midi_common_cmd(int status, int data_1, int data_2) override;

private:
  int send_xrpn(int chn, int sel_msb, int sel_lsb, int number, int val);
  int get_compat() const;
};

} // namespace nudd
