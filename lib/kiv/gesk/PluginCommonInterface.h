#pragma once

#include "kiv/gesk/ComponentInterface.h"
#include "kiv/smev/Plugin.h"

#include <cstdint>

namespace kiv::gesk {

// What every plug-in adds to a component: life cycle, saved state and the
// state, pin and transport calls to the host. Same pattern as the base.
class PluginCommonInterface : public ComponentInterface {
public:
  using StateNode = kiv::smev::Plugin::StateNode;

  int plug_init() { return do_plug_init(); }
  int plug_restore() { return do_plug_restore(); }
  // Lays the state out as nodes inside the host's chunk of max_size bytes and
  // points head_ptr at the first; on -14499 max_size may tell the size needed.
  int plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) {
    return do_plug_save_state(chunk_ptr, head_ptr, max_size);
  }
  int plug_load_state(const StateNode *head_ptr) { return do_plug_load_state(head_ptr); }

  int host_signal_state_change() { return do_host_signal_state_change(); }
  int host_signal_pin_conf_change() { return do_host_signal_pin_conf_change(); }
  int host_get_transport_position(std::int64_t &sample_pos, double &beat, int &bar_index) {
    return do_host_get_transport_position(sample_pos, beat, bar_index);
  }

protected:
  // Each default answers -1 (not implemented) and touches nothing.
  virtual int do_plug_init();
  virtual int do_plug_restore();
  virtual int do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size);
  virtual int do_plug_load_state(const StateNode *head_ptr);
  virtual int do_host_signal_state_change();
  virtual int do_host_signal_pin_conf_change();
  virtual int do_host_get_transport_position(std::int64_t &sample_pos, double &beat, int &bar_index);
};

} // namespace kiv::gesk
