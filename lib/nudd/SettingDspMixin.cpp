#include "nudd/SettingDspMixin.h"

#include "nudd/HostDspInterface.h"
#include "nudd/MidiMgr.h"

namespace nudd {

int SettingDspMixin::init_settings() {
  HostDspInterface &host = get_host();
  MidiMgr *midi_ptr = host.use_midi_interface();
  host.use_param_reorder();
  const int ret = _setting_mgr.init(*this);
  if (ret != 0) {
    return ret;
  }
  // The parameter reorder joins after the MIDI manager once it is a setting
  // client of its own.
  return midi_ptr != nullptr ? _setting_mgr.register_client(*midi_ptr) : 0;
}

} // namespace nudd
