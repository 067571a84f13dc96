#pragma once

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::smev {

// Commands of a plug-in library's factory and its calls to the host.
class PluginFactory {
public:
  enum PluginType : int {
    PluginType_DSP = 0,
    PluginType_CONTROLLER = 1
  };

  enum RefreshType : int {
    RefreshType_FULL = 0,
    RefreshType_USE_CACHE = 1
  };

  enum RefreshCallbackEvtType : int {
    RefreshCallbackEvtType_BEGIN = 0,
    RefreshCallbackEvtType_SUCCESS = 1,
    RefreshCallbackEvtType_FAILURE = 2
  };

  enum InstFlag : int {
    InstFlag_CONFINED = 1 // the host asks for a confined instance
  };

  // Host to factory.
  class CmdFact {
  public:
    enum Code : int {
      REFRESH = 0x1101,
      INSTANTIATE = 0x1102,
      FIND_CLOSEST_UNIQUE_ID = 0x1103
    };

    struct Refresh {
      const char *blacklist_0; // identifiers to leave out, each followed by a line feed
      int refresh_type;        // a RefreshType
    };

    struct Instantiate {
      const char *unique_id_0;
      kiv::pibase::BidirComPoint *plugin_ptr; // the factory fills its plug-in half
      int flags;                              // InstFlag bits
    };

    struct FindClosestUniqueId {
      const char *unique_id_0;
      char *unique_id_list_0; // reply buffer
      int max_val_len;
    };
  };

  // Factory to host, during REFRESH.
  class CmdHost {
  public:
    enum Code : int {
      REFRESH_CALLBACK = 0x1201
    };

    struct RefreshCallback {
      const char *scan_id_0;
      const char *disp_text_0;
      int evt_type; // a RefreshCallbackEvtType
      float eta;
    };
  };
};

} // namespace kiv::smev
