#pragma once

#include "nudd/MidiDevSelCompInterface.h"
#include "nudd_vst24/Vst2MidiIn.h"
#include "nudd_vst24/Vst2MidiOut.h"

class AudioEffectX;

namespace nudd {

class MidiMgr;

// The host's MIDI stream as one input ("VST MIDI In interface") and one
// output ("VST MIDI Out interface"), both living as long as the plug-in.
class Vst2MidiDevSelComp : public MidiDevSelCompInterface {
public:
  static constexpr const char *IN_NAME = "VST MIDI In interface";
  static constexpr const char *OUT_NAME = "VST MIDI Out interface";

  // Gives both devices the plug-in and the manager, and readies them.
  int do_set_plugin(AudioEffectX *plugin_ptr, MidiMgr &mgr);
  Vst2MidiIn &use_vst_in() { return _in; }
  Vst2MidiOut &use_vst_out() { return _out; }

protected:
  int do_scan_dev_in(int first_id) override;
  int do_scan_dev_out(int first_id) override;
  int do_select_dev_in(int id, MidiInInterface *&dev_ptr) override;
  int do_select_dev_out(int id, MidiOutInterface *&dev_ptr) override;

private:
  Vst2MidiIn _in;
  Vst2MidiOut _out;
};

} // namespace nudd
