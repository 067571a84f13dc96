#include "nudd_vst24/Vst2MidiDevSelComp.h"

#include "nudd/MidiDevSelDispatcher.h"

namespace nudd {

int Vst2MidiDevSelComp::do_set_plugin(AudioEffectX *plugin_ptr, MidiMgr &mgr) {
  _out.set_plugin(plugin_ptr);
  _in.set_midi_mgr(mgr);
  _out.set_midi_mgr(mgr);
  int ret = _in.init();
  if (ret == 0) {
    ret = _out.init();
  }
  return ret;
}

int Vst2MidiDevSelComp::do_scan_dev_in(int /*first_id*/) {
  if (MidiDevSelDispatcher *disp_ptr = use_dispatcher()) {
    disp_ptr->add_dev_in({IN_NAME, 0});
  }
  return 0;
}

int Vst2MidiDevSelComp::do_scan_dev_out(int /*first_id*/) {
  if (MidiDevSelDispatcher *disp_ptr = use_dispatcher()) {
    disp_ptr->add_dev_out({OUT_NAME, 0});
  }
  return 0;
}

int Vst2MidiDevSelComp::do_select_dev_in(int id, MidiInInterface *&dev_ptr) {
  if (id == get_start_id_in()) {
    dev_ptr = &_in;
  }
  return 0;
}

int Vst2MidiDevSelComp::do_select_dev_out(int id, MidiOutInterface *&dev_ptr) {
  if (id == get_start_id_out()) {
    dev_ptr = &_out;
  }
  return 0;
}

} // namespace nudd
