#include "nudd/MidiOut4BPacketMixin.h"

#include "nudd/MidiMgr.h"

namespace nudd {

int MidiOut4BPacketMixin::get_compat() const {
  MidiMgr *mgr_ptr = use_midi_mgr();
  return mgr_ptr != nullptr ? mgr_ptr->use_persistent_midi_settings().get_nrpn_compatibility() : 1;
}

int MidiOut4BPacketMixin::do_send_midi_program_change(int chn, int program) {
  const int cc = 0xB0 + (chn & 0x0F);
  bool ok = enqueue_event(cc, 0, (program >> 7) & 0x7F, 0);
  ok = enqueue_event(cc, 32, (program >> 14) & 0x7F, 0) && ok;
  ok = enqueue_event(0xC0 + (chn & 0x0F), program & 0x7F, 0, 0) && ok;
  return ok ? 1 : 0;
}

int MidiOut4BPacketMixin::send_xrpn(int chn, int sel_msb, int sel_lsb, int number, int val) {
  const int cc = 0xB0 + (chn & 0x0F);
  // Compatibility 1 is the standard order: the higher selector carries the MSB.
  const bool std_order = get_compat() != 0;
  bool ok = enqueue_event(cc, std_order ? sel_msb : sel_lsb, (number >> 7) & 0x7F, 0);
  ok = enqueue_event(cc, std_order ? sel_lsb : sel_msb, number & 0x7F, 0) && ok;
  ok = enqueue_event(cc, 6, (val >> 7) & 0x7F, 0) && ok;
  ok = enqueue_event(cc, 38, val & 0x7F, 0) && ok;
  return ok ? 1 : 0;
}

int MidiOut4BPacketMixin::do_send_midi_rpn(int chn, int rpn, int val) { return send_xrpn(chn, 101, 100, rpn, val); }

int MidiOut4BPacketMixin::do_send_midi_nrpn(int chn, int nrpn, int val) { return send_xrpn(chn, 99, 98, nrpn, val); }

int MidiOut4BPacketMixin::do_send_midi_cc(int chn, int ctrl, int val) {
  return enqueue_event(0xB0 + (chn & 0x0F), ctrl & 0x7F, val & 0x7F, 0) ? 1 : 0;
}

int MidiOut4BPacketMixin::do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) {
  return enqueue_event(((cmd & 0x0F) << 4) + (chn & 0x0F), data_1 & 0x7F, data_2 & 0x7F, 0) ? 1 : 0;
}

int MidiOut4BPacketMixin::do_send_midi_rt_cmd(int status) { return enqueue_event(status & 0xFF, 0, 0, 0) ? 1 : 0; }

int MidiOut4BPacketMixin::do_send_midi_common_cmd(int status, int data_1, int data_2) {
  return enqueue_event(status & 0xFF, data_1 & 0x7F, data_2 & 0x7F, 0) ? 1 : 0;
}

} // namespace nudd
