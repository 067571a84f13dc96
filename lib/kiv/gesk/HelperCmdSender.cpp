#include "kiv/gesk/HelperCmdSender.h"

#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/CmdToTxt.h"
#include "kiv/smev/Err.h"

#include <cstdint>

namespace kiv::gesk {

namespace {

const char *cmd_name(int cmd) {
  const char *txt_0 = kiv::smev::CmdToTxt::get_txt(cmd);
  return txt_0 == nullptr ? "" : txt_0;
}

// The point's address, as the log shows it.
unsigned long long com_addr(const kiv::pibase::BidirComPoint &com) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&com));
}

} // namespace

int HelperCmdSender::send_host(kiv::pibase::BidirComPoint &com, int cmd, void *arg, bool unimp_ok_flag,
                               bool cache_flag) {
  return send(com, com._to_host_fnc_ptr, cmd, arg, unimp_ok_flag, cache_flag, false);
}

int HelperCmdSender::send_plug(kiv::pibase::BidirComPoint &com, int cmd, void *arg, bool unimp_ok_flag,
                               bool cache_flag) {
  return send(com, com._to_plug_fnc_ptr, cmd, arg, unimp_ok_flag, cache_flag, true);
}

int HelperCmdSender::send(kiv::pibase::BidirComPoint &com, kiv::pibase::BidirComPoint::FncPtr fnc_ptr, int cmd,
                          void *arg, bool unimp_ok_flag, bool cache_flag, bool plug_flag) {
  if (fnc_ptr == nullptr) {
    // A half-filled point: calling through it would crash the caller.
    if (cache_flag) {
      KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR, "HelperCmdSender::send(): Function pointer not set (%1%).",
                    cmd_name(cmd));
    } else {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "HelperCmdSender::send(): Function pointer not set (%1%).",
              cmd_name(cmd));
    }
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  const int ret = fnc_ptr(&com, cmd, arg);
  if (ret == kiv::pibase::Err_NOT_IMPLEMENTED) {
    if (!unimp_ok_flag) {
      dump_unimplemented_func_error(cmd, cache_flag, com);
    }
  } else if (ret != kiv::pibase::Err_OK) {
    const bool ordinary_flag =
        plug_flag && (ret == kiv::smev::Err_NOT_SUPPORTED || ret == kiv::smev::Err_PROPERTY_NOT_SUPPORTED);
    if (!ordinary_flag) {
      dump_error(ret, cmd, cache_flag, com);
    }
  }
  return ret;
}

void HelperCmdSender::dump_error(int ret, int cmd, bool cache_flag, const kiv::pibase::BidirComPoint &com) {
  static const char fmt_0[] = "%1%: Returned special code 0x%2rm8w0X% (\"%3%\") (interface 0x%4X%).";
  const unsigned ret_u = static_cast<unsigned>(ret);
  const char *ret_txt_0 = kiv::smev::Err_get_text_nn(ret);
  if (cache_flag) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR, fmt_0, cmd_name(cmd), ret_u, ret_txt_0, com_addr(com));
  } else {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, fmt_0, cmd_name(cmd), ret_u, ret_txt_0, com_addr(com));
  }
}

void HelperCmdSender::dump_unimplemented_func_error(int cmd, bool cache_flag, const kiv::pibase::BidirComPoint &com) {
  static const char fmt_0[] = "%1% (\"%2%\"): Error, function not implemented (interface 0x%3X%).";
  if (cache_flag) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR, fmt_0, cmd, cmd_name(cmd), com_addr(com));
  } else {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, fmt_0, cmd, cmd_name(cmd), com_addr(com));
  }
}

} // namespace kiv::gesk
