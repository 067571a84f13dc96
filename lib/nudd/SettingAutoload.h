#pragma once

// Remembers the settings file last loaded or saved in the user's persistent
// keys ("<manufacturer>/<plug-in name>/Autoload/": "LatestConfigFile" and
// "LatestConfigAutoload") and loads it when the plug-in starts. Results: 0
// or a negative code; nothing throws.

#include <string>

namespace basic {
class SettingMgrInterface;
}

namespace nudd {

class SettingAutoload {
public:
  explicit SettingAutoload(basic::SettingMgrInterface &setting_mgr) : _setting_mgr(setting_mgr) {}

  void set_pref_path(const std::string &pref_path) { _pref_path = pref_path; }

  int set_latest_config_file(const std::string &path);
  // Empty when none is stored.
  std::string get_latest_config_file() const;
  // A path is stored (the file itself is not checked).
  bool is_latest_config_file_existing() const;
  int enable_latest_config_file_autoloading(bool on_flag);
  // "LatestConfigAutoload" is stored, not empty and does not start with "0".
  bool is_latest_config_file_autoloading_enabled() const;
  // Loads the latest file when autoloading is on and a file is known; else 0.
  int execute_autoloading() { return autoload_latest(); }

private:
  std::string make_path() const;
  int check_and_retrieve_latest_config_file(std::string &path) const;
  int autoload_latest();
  int autoload_multi() { return 0; }

  basic::SettingMgrInterface &_setting_mgr;
  std::string _pref_path;
};

} // namespace nudd
