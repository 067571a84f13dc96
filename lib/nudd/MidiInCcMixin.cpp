#include "nudd/MidiInCcMixin.h"

#include "nudd/MidiMgr.h"

namespace nudd {

void MidiInCcMixin::process_midi_msg(int status, int data_1, int data_2, double detune) {
  status &= 0xFF;
  if (status < 0x80 || status >= 0xF0) {
    return;
  }
  data_1 &= 0x7F;
  data_2 &= 0x7F;
  const int chn = status & 0x0F;
  MidiChannelState &state = use_channel(chn);
  switch (status & 0xF0) {
  case 0x90:
    if (data_2 > 0) {
      state.midi_note_on(data_1, data_2, detune);
    } else {
      state.midi_note_off(data_1, 0);
    }
    break;
  case 0x80:
    state.midi_note_off(data_1, data_2);
    break;
  case 0xA0:
    state.set_aftertouch(data_1, data_2);
    break;
  case 0xB0:
    process_control_change(chn, data_1, data_2);
    break;
  case 0xC0:
    state.set_program(data_1);
    break;
  case 0xD0:
    state.set_chn_pressure(data_1);
    break;
  case 0xE0:
    state.set_pitch_bend(data_1, data_2);
    break;
  default:
    break;
  }
  state.transmit_channel_command(status >> 4, data_1, data_2);
}

void MidiInCcMixin::process_control_change(int chn, int ctrl, int val) {
  MidiMgr *mgr_ptr = use_midi_mgr();
  const int compat = mgr_ptr != nullptr ? mgr_ptr->use_persistent_midi_settings().get_nrpn_compatibility() : 1;
  MidiChannelState &state = use_channel(chn);
  switch (ctrl) {
  case 6:
    state.set_xrpn_msb(val);
    break;
  case 38:
    state.set_xrpn_lsb(val);
    break;
  case 98:
    compat != 0 ? state.set_nrpn_id_lsb(val) : state.set_nrpn_id_msb(val);
    break;
  case 99:
    compat != 0 ? state.set_nrpn_id_msb(val) : state.set_nrpn_id_lsb(val);
    break;
  case 100:
    compat != 0 ? state.set_rpn_id_lsb(val) : state.set_rpn_id_msb(val);
    break;
  case 101:
    compat != 0 ? state.set_rpn_id_msb(val) : state.set_rpn_id_lsb(val);
    break;
  default:
    break;
  }
  MidiReceiverInterface *client_ptr = use_midi_client();
  int id = 0;
  int bound_val = 0;
  if (ctrl == 6 || ctrl == 38) {
    if (state.get_data_entry_type() == MidiChannelState::DataEntry_RPN) {
      bound_val = state.get_rpn_val();
      if (client_ptr != nullptr) {
        client_ptr->send_midi_rpn(chn, state.get_rpn_id(), bound_val);
      }
      id = MidiMgr::encode_ctrl_id(MidiMgr::KIND_RPN, state.get_rpn_id());
    } else {
      bound_val = state.get_nrpn_val();
      if (client_ptr != nullptr) {
        client_ptr->send_midi_nrpn(chn, state.get_nrpn_id(), bound_val);
      }
      id = MidiMgr::encode_ctrl_id(MidiMgr::KIND_NRPN, state.get_nrpn_id());
    }
  } else {
    if (client_ptr != nullptr) {
      client_ptr->send_midi_cc(chn, ctrl, val);
    }
    id = MidiMgr::encode_ctrl_id(ctrl, 0);
    bound_val = val * 128;
  }
  // The (N)RPN selectors bind nothing themselves.
  if (ctrl < 98 || ctrl > 101) {
    control_change_2_param(id, bound_val);
  }
}

void MidiInCcMixin::control_change_2_param(int ctrl_id, int val) {
  if (MidiMgr *mgr_ptr = use_midi_mgr()) {
    mgr_ptr->control_change_2_param(ctrl_id, val);
  }
}

} // namespace nudd
