#pragma once

// DSP mixin giving the DSP its setting manager and registering the standard
// setting clients (the MIDI manager, then the parameter reorder).

#include "nudd/DspInterface.h"
#include "nudd/SettingMgr.h"

namespace nudd {

class SettingDspMixin : public virtual DspInterface {
public:
  // Call from the DSP's init, once its host view is set.
  int init_settings();
  void restore_settings() { _setting_mgr.restore(); }

  SettingMgr &use_settings() override { return _setting_mgr; }
  const SettingMgr &use_settings() const override { return _setting_mgr; }

private:
  SettingMgr _setting_mgr;
};

} // namespace nudd
