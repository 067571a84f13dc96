#pragma once

#include "kiv/smev/Component.h"

#include <cstdint>

namespace kiv::mesk {
class SplCacheRtInterface;
}

namespace kiv::lurn {

// The engine's answers to plug-ins' questions about samples.
class SplMgr {
public:
  // Plug-in to host, in the private code area; may come from inside PROCESS.
  class CmdHost {
  public:
    enum Code : int {
      GET_SAMPLE_INFO = kiv::smev::Component::USER_AREA,
      USE_SAMPLE_CACHE = kiv::smev::Component::USER_AREA + 1
    };

    struct GetSampleInfo {
      std::int64_t _spl_param_id; // in
      std::int64_t _len;          // out: sample frames
      std::int64_t _spl_cache_id; // out
      double _sample_freq;        // out: Hz
      int _nbr_chn;               // out
    };
    struct UseSampleCache {
      kiv::mesk::SplCacheRtInterface *_cache_ptr; // out
    };
  };
};

} // namespace kiv::lurn
