#include "nudd/PersistentMidiSettings.h"

#include "sys_win32/PersistentKeyList.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace nudd {

namespace {

std::atomic<int> default_compat{1};

std::mutex &base_path_mutex() {
  static std::mutex m;
  return m;
}

std::string &base_path_ref() {
  static std::string path = "Dranvek";
  return path;
}

const char *const NRPN_COMPAT_NAME = "NRPN Compatibility";
const char *const AUTOBIND_NAME = "Autobind Mode";

} // namespace

void PersistentMidiSettings::set_default_compatibility(int val) { default_compat = val != 0 ? 1 : 0; }

void PersistentMidiSettings::set_base_path(const std::string &path) {
  std::lock_guard<std::mutex> lock(base_path_mutex());
  base_path_ref() = path.substr(0, MAX_BASE_PATH_LEN);
}

std::string PersistentMidiSettings::get_base_path() {
  std::lock_guard<std::mutex> lock(base_path_mutex());
  return base_path_ref();
}

void PersistentMidiSettings::init(const std::string &plugin_name) {
  const std::string base = get_base_path();
  _nrpn_path = base + "/" + plugin_name;
  _nrpn_compat = read_or_write_back(_nrpn_path, NRPN_COMPAT_NAME, default_compat.load());
  _autobind_mode = read_or_write_back(base, AUTOBIND_NAME, 1);
  _init_flag = true;
}

void PersistentMidiSettings::set_nrpn_compatibility(int val) {
  val = val != 0 ? 1 : 0;
  if (write_val(_nrpn_path, NRPN_COMPAT_NAME, val)) {
    _nrpn_compat = val;
  }
}

void PersistentMidiSettings::set_autobind_mode(int val) {
  val = val != 0 ? 1 : 0;
  if (write_val(get_base_path(), AUTOBIND_NAME, val)) {
    _autobind_mode = val;
  }
}

int PersistentMidiSettings::read_or_write_back(const std::string &path, const char *value_name_0, int cur_val) {
  try {
    sys::PersistentKeyList list(path, true);
    std::string text;
    if (list.get_key(value_name_0, text) == 0 && (text == "0" || text == "1")) {
      return text == "1" ? 1 : 0;
    }
    list.set_key(value_name_0, cur_val != 0 ? "1" : "0");
  } catch (const std::exception &) {
    // No store: the value in memory stands.
  }
  return cur_val;
}

bool PersistentMidiSettings::write_val(const std::string &path, const char *value_name_0, int val) {
  if (path.empty()) {
    return false;
  }
  try {
    sys::PersistentKeyList list(path, true);
    return list.set_key(value_name_0, val != 0 ? "1" : "0") == 0;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace nudd
