#pragma once

#include <cstdint>

namespace kiv::smev {

// Commands of every plug-in (DSP or view controller), its calls to the host,
// and the records of saved states and transport positions.
class Plugin {
public:
  enum StateNodeFlags : int {
    StateNodeFlags_LOC_OPT = 1
  };

  // One key/value pair of a saved state. Nodes, keys and data all lie in the
  // chunk the host lent for the save; native layout (48 bytes here).
  struct StateNode {
    std::int64_t key_size;
    std::int64_t data_size;
    const void *key_ptr;
    const void *data_ptr;
    StateNode *next_ptr; // null ends the list
    int flags;           // 0 or StateNodeFlags_LOC_OPT
  };

  struct TransportLocation {
    std::int64_t sample_pos;
    double beat;
    int bar_index;
  };

  // Host to plug-in.
  class CmdPlug {
  public:
    enum Code : int {
      INIT = 0x2101,
      RESTORE = 0x2102,
      SAVE_STATE = 0x2103,
      LOAD_STATE = 0x2104
    };

    struct SaveState {
      void *chunk_ptr;
      StateNode *head_ptr;   // out, initialised to null
      std::int64_t max_size; // in: chunk size; out: the size needed on Err_NO_ROOM (0 if unknown)
    };

    struct LoadState {
      const StateNode *head_ptr;
    };
  };

  // Plug-in to host.
  class CmdHost {
  public:
    enum Code : int {
      SIGNAL_STATE_CHANGE = 0x2201,
      SIGNAL_PIN_CONF_CHANGE = 0x2202,
      GET_TRANSPORT_POSITION = 0x2203
    };

    struct GetTransportPosition {
      TransportLocation loc; // out
    };
  };
};

} // namespace kiv::smev
