#pragma once

namespace basic {

class ConfKeyMulti;

// A holder of user settings saved in the plug-in's settings file (the MIDI
// manager, the parameter reorder). Results: 0 = success, else the client's
// own negative code.
class SettingClientInterface {
public:
  virtual ~SettingClientInterface() = default;

  // Adds the client's keys to the group.
  int save_settings(ConfKeyMulti &group) { return do_save_settings(group); }
  // Reads them back; the group may come from any file.
  int load_settings(const ConfKeyMulti &group) { return do_load_settings(group); }

protected:
  virtual int do_save_settings(ConfKeyMulti &group) = 0;
  virtual int do_load_settings(const ConfKeyMulti &group) = 0;
};

} // namespace basic
