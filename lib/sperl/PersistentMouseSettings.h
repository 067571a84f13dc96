#pragma once

#include <string>

namespace sperl {

// How knobs, faders and spins follow a drag, stored per user as
// "MouseCompatibility" under the base path: 0 enhanced (relative, cursor
// held), 1 compatible (absolute, cursor visible). Shared by every editor of
// the process; GUI thread only.
class PersistentMouseSettings {
public:
  static PersistentMouseSettings &get_instance();

  void set_base_path(const std::string &base_path) { _base_path = base_path; }
  // Reads the stored value the first time.
  int get_mouse_behaviour();
  // Reads it again now.
  int update_mouse_behaviour();
  // Stores v. Throws the key list's std::runtime_error when the path cannot
  // be had.
  void set_mouse_behaviour(int v);

private:
  PersistentMouseSettings() = default;

  // A missing, malformed or out-of-range value becomes 0, written back.
  void fetch_mouse_behavior();

  std::string _base_path = "Dranvek";
  // -1: not read yet.
  int _behaviour = -1;
};

} // namespace sperl
