#include "kiv/gesk/HelperCallbackPlugin.h"

#include "kiv/gesk/HelperCallbackComponent.h"
#include "kiv/gesk/HelperCallbackRec.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Plugin.h"

#include <cstdint>

namespace kiv::gesk {

int HelperCallbackPlugin::dispatch(PluginCommonInterface &plug, int cmd, void *arg) {
  using CmdPlug = kiv::smev::Plugin::CmdPlug;

  switch (cmd) {
  case CmdPlug::INIT:
    return plug.plug_init();

  case CmdPlug::RESTORE:
    return plug.plug_restore();

  case CmdPlug::SAVE_STATE:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SaveState>(arg, cmd)) {
      PluginCommonInterface::StateNode *head_ptr = rec->head_ptr;
      std::int64_t max_size = rec->max_size;
      const int ret = plug.plug_save_state(rec->chunk_ptr, head_ptr, max_size);
      rec->head_ptr = head_ptr;
      rec->max_size = max_size;
      return ret;
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case CmdPlug::LOAD_STATE:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::LoadState>(arg, cmd)) {
      return plug.plug_load_state(rec->head_ptr);
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  default:
    return HelperCallbackComponent::dispatch(plug, cmd, arg);
  }
}

} // namespace kiv::gesk
