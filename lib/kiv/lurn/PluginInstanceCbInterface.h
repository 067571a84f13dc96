#pragma once

#include "kiv/lurn/SmevComponentCbInterface.h"
#include "kiv/lurn/SmevPluginCbInterface.h"
#include "kiv/lurn/SmevPluginDspCbInterface.h"
#include "kiv/lurn/SplMgr.h"

namespace kiv::lurn {

// Everything a DSP plug-in instance may ask its host; implemented by the
// engine's plug-in object. The sample calls may come from inside PROCESS.
class PluginInstanceCbInterface : public virtual SmevPluginDspCbInterface,
                                  public virtual SmevPluginCbInterface,
                                  public virtual SmevComponentCbInterface {
public:
  int get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) { return do_get_sample_info(info); }
  int use_sample_cache(SplMgr::CmdHost::UseSampleCache &cache) { return do_use_sample_cache(cache); }

protected:
  virtual int do_get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) = 0;
  virtual int do_use_sample_cache(SplMgr::CmdHost::UseSampleCache &cache) = 0;
};

} // namespace kiv::lurn
