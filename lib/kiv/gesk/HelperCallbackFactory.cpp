#include "kiv/gesk/HelperCallbackFactory.h"

#include "kiv/gesk/HelperCallbackComponent.h"
#include "kiv/gesk/HelperCallbackRec.h"
#include "kiv/gesk/PluginFactoryInterface.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"

namespace kiv::gesk {

namespace {

using CmdFact = kiv::smev::PluginFactory::CmdFact;

int dispatch_fact(PluginFactoryInterface &fact, int cmd, void *arg) {
  switch (cmd) {
  case CmdFact::REFRESH:
    if (auto *rec = HelperCallbackRec::use<CmdFact::Refresh>(arg, cmd)) {
      return fact.plug_refresh(rec->blacklist_0, static_cast<PluginFactoryInterface::RefreshType>(rec->refresh_type));
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case CmdFact::INSTANTIATE:
    if (auto *rec = HelperCallbackRec::use<CmdFact::Instantiate>(arg, cmd)) {
      if (rec->plugin_ptr == nullptr) {
        KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "dispatch_fact(): No communication point to instantiate.");
        return kiv::pibase::Err_GENERIC_FAILURE;
      }
      return fact.plug_instantiate(rec->unique_id_0, *rec->plugin_ptr);
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case CmdFact::FIND_CLOSEST_UNIQUE_ID:
    if (auto *rec = HelperCallbackRec::use<CmdFact::FindClosestUniqueId>(arg, cmd)) {
      int len = rec->max_val_len;
      const int ret = fact.plug_find_closest_unique_id(rec->unique_id_0, rec->unique_id_list_0, len);
      rec->max_val_len = len;
      return ret;
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  default:
    return HelperCallbackComponent::dispatch(fact, cmd, arg);
  }
}

} // namespace

int HelperCallbackFactory::callback_from_host(kiv::pibase::BidirComPoint *com, int cmd, void *arg) {
  auto *fact_ptr = (com == nullptr) ? nullptr : static_cast<PluginFactoryInterface *>(com->_plug_data_ptr);
  if (fact_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "callback_from_host(): Function pointer not set.");
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  try {
    return dispatch_fact(*fact_ptr, cmd, arg);
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "HelperCallbackFactory::callback_from_host(): Exception with opcode 0x%1X%.", static_cast<unsigned>(cmd));
    return kiv::smev::Err_EXCEPTION;
  }
}

} // namespace kiv::gesk
