#include "nudd/SettingAutoload.h"

#include "basic/SettingMgrInterface.h"
#include "sys_win32/PersistentKeyList.h"

#include <exception>

namespace nudd {

namespace {

const char *const KEY_FILE = "LatestConfigFile";
const char *const KEY_AUTOLOAD = "LatestConfigAutoload";

int read_key(const std::string &dir, const char *name, std::string &value) {
  try {
    sys::PersistentKeyList list(dir, false);
    return list.get_key(name, value);
  } catch (const std::exception &) {
    value.clear();
    return -1;
  }
}

int write_key(const std::string &dir, const char *name, const std::string &value) {
  try {
    sys::PersistentKeyList list(dir, true);
    return list.set_key(name, value);
  } catch (const std::exception &) {
    return -1;
  }
}

} // namespace

std::string SettingAutoload::make_path() const { return _pref_path + "/Autoload/"; }

int SettingAutoload::check_and_retrieve_latest_config_file(std::string &path) const {
  if (read_key(make_path(), KEY_FILE, path) != 0) {
    path.clear();
    return -1;
  }
  return 0;
}

int SettingAutoload::set_latest_config_file(const std::string &path) { return write_key(make_path(), KEY_FILE, path); }

std::string SettingAutoload::get_latest_config_file() const {
  std::string path;
  check_and_retrieve_latest_config_file(path);
  return path;
}

bool SettingAutoload::is_latest_config_file_existing() const {
  std::string path;
  return check_and_retrieve_latest_config_file(path) == 0;
}

int SettingAutoload::enable_latest_config_file_autoloading(bool on_flag) {
  return write_key(make_path(), KEY_AUTOLOAD, on_flag ? "1" : "0");
}

bool SettingAutoload::is_latest_config_file_autoloading_enabled() const {
  std::string value;
  return read_key(make_path(), KEY_AUTOLOAD, value) == 0 && !value.empty() && value[0] != '0';
}

int SettingAutoload::autoload_latest() {
  if (!is_latest_config_file_autoloading_enabled()) {
    return 0;
  }
  std::string path;
  if (check_and_retrieve_latest_config_file(path) != 0 || path.empty()) {
    return 0;
  }
  return _setting_mgr.load_settings(path);
}

} // namespace nudd
