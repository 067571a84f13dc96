#include "kiv/gesk/HelperCallbackComponent.h"

#include "kiv/gesk/HelperCallbackRec.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Component.h"

namespace kiv::gesk {

int HelperCallbackComponent::dispatch(ComponentInterface &plug, int cmd, void *arg) {
  using Cmd = kiv::smev::Component::Cmd;

  switch (cmd) {
  case Cmd::REPORT_ERROR:
    if (auto *rec = HelperCallbackRec::use<Cmd::ReportError>(arg, cmd)) {
      return plug.plug_report_error(rec->txt_0);
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case Cmd::DESCRIBE:
    if (auto *rec = HelperCallbackRec::use<Cmd::Describe>(arg, cmd)) {
      int len = rec->max_data_len;
      const int ret = plug.plug_describe(rec->data_ptr, len);
      rec->max_data_len = len;
      return ret;
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case Cmd::GET_VENDOR_SPECIFIC_DATA:
    if (auto *rec = HelperCallbackRec::use<Cmd::GetVendorSpecificData>(arg, cmd)) {
      void *custom_ptr = rec->custom_ptr;
      const int ret = plug.plug_get_vendor_specific_data(custom_ptr);
      rec->custom_ptr = custom_ptr;
      return ret;
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case Cmd::GET_CALL_CONTEXT:
    if (auto *rec = HelperCallbackRec::use<Cmd::GetCallContext>(arg, cmd)) {
      return plug.plug_get_call_context(rec->data_ptr, rec->max_data_size, rec->magic_code);
    }
    return kiv::pibase::Err_GENERIC_FAILURE;

  case kiv::smev::Component::CmdComp::DESTROY:
    return plug.plug_destroy();

  default:
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "dispatch(): Call to a unknown or not-implemented opcode: 0x%1X%.",
            static_cast<unsigned>(cmd));
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
}

} // namespace kiv::gesk
