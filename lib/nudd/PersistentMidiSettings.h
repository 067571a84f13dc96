#pragma once

#include <string>

namespace nudd {

// The two MIDI settings kept in the user's persistent store: NRPN
// compatibility per plug-in ("<base>/<plug-in>", value "NRPN Compatibility")
// and the learn mode for every plug-in of the maker ("<base>", value
// "Autobind Mode"), both as "0" or "1".
class PersistentMidiSettings {
public:
  static constexpr int MAX_BASE_PATH_LEN = 255;

  // Reads both values; a missing or malformed one is written back from memory.
  void init(const std::string &plugin_name);
  void restore() { _init_flag = false; }
  bool init_check() const { return _init_flag; }

  int get_nrpn_compatibility() const { return _nrpn_compat; }
  // The stored text is written first; memory changes only when that worked.
  void set_nrpn_compatibility(int val);
  int get_autobind_mode() const { return _autobind_mode; }
  void set_autobind_mode(int val);

  // Process-wide: the compatibility new instances start with (1) and the
  // maker folder ("Dranvek"), cut at MAX_BASE_PATH_LEN characters.
  static void set_default_compatibility(int val);
  static void set_base_path(const std::string &path);
  static std::string get_base_path();

private:
  static int read_or_write_back(const std::string &path, const char *value_name_0, int cur_val);
  static bool write_val(const std::string &path, const char *value_name_0, int val);

  int _nrpn_compat = 1;
  int _autobind_mode = 1;
  bool _init_flag = false;
  std::string _nrpn_path;
};

} // namespace nudd
