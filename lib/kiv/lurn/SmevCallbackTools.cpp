#include "kiv/lurn/SmevCallbackTools.h"

#include "kiv/lurn/SmevPluginCbInterface.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"

namespace kiv::lurn::SmevCallbackTools {

namespace {

using kiv::smev::Component;
using kiv::smev::Plugin;

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

} // namespace

void log_null_host_data() {
  KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback_static(): data corrupted - _host_data_ptr is null.\n");
}

void log_foreign_point() {
  KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback_static(): data corrupted - object addresses are not consistent.\n");
}

int null_record(const char *line_0, bool rt_flag) {
  if (rt_flag) {
    KIV_LOG_CACHE(LEVEL_ERR, "%1%", line_0);
  } else {
    KIV_LOG(LEVEL_ERR, "%1%", line_0);
  }
  return kiv::pibase::Err_GENERIC_FAILURE;
}

int dispatch_common(SmevPluginCbInterface &cb, int cmd, void *data_ptr, bool &handled_flag) {
  handled_flag = true;
  switch (cmd) {
  case Component::Cmd::REPORT_ERROR: {
    if (data_ptr == nullptr) {
      return null_record("cb_report_error(): null pointer.", true);
    }
    const auto &rec = *static_cast<const Component::Cmd::ReportError *>(data_ptr);
    return cb.report_error((rec.txt_0 != nullptr) ? rec.txt_0 : "");
  }
  case Component::Cmd::DESCRIBE: {
    if (data_ptr == nullptr) {
      return null_record("cb_describe(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::Describe *>(data_ptr);
    return cb.describe(rec.data_ptr, rec.max_data_len);
  }
  case Component::Cmd::GET_VENDOR_SPECIFIC_DATA: {
    if (data_ptr == nullptr) {
      return null_record("cb_get_vendor_specific_data(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::GetVendorSpecificData *>(data_ptr);
    return cb.get_vendor_specific_data(rec.custom_ptr);
  }
  case Component::Cmd::GET_CALL_CONTEXT: {
    if (data_ptr == nullptr) {
      return null_record("cb_get_call_context(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::GetCallContext *>(data_ptr);
    return cb.get_call_context(rec.data_ptr, rec.max_data_size, rec.magic_code);
  }
  case Plugin::CmdHost::SIGNAL_STATE_CHANGE:
    return cb.signal_state_change();
  case Plugin::CmdHost::SIGNAL_PIN_CONF_CHANGE:
    return cb.signal_pin_conf_change();
  case Plugin::CmdHost::GET_TRANSPORT_POSITION: {
    if (data_ptr == nullptr) {
      return null_record("cb_get_transport_position(): null pointer.", true);
    }
    auto &rec = *static_cast<Plugin::CmdHost::GetTransportPosition *>(data_ptr);
    return cb.get_transport_position(rec.loc);
  }
  default:
    handled_flag = false;
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
}

int unknown_call(int cmd) {
  KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback(): Call to a unknown or not-implemented host opcode: 0x%1X%.",
                static_cast<unsigned>(cmd));
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

} // namespace kiv::lurn::SmevCallbackTools
