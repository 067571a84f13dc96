#include "nudd/SettingDspMixin.h"

#include "nudd/HostDspInterface.h"

namespace nudd {

int SettingDspMixin::init_settings() {
  HostDspInterface &host = get_host();
  MidiMgr *midi_ptr = host.use_midi_interface();
  host.use_param_reorder();
  const int ret = _setting_mgr.init(*this);
  if (ret != 0) {
    return ret;
  }
  // The MIDI manager and, after it, the parameter reorder join as clients
  // once the MIDI manager is a setting client of its own.
  (void)midi_ptr;
  return 0;
}

} // namespace nudd
