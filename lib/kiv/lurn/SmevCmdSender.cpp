#include "kiv/lurn/SmevCmdSender.h"

#include "kiv/lurn/ErrText.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/CmdToTxt.h"
#include "kiv/smev/Err.h"

#include <cstdint>

namespace kiv::lurn {

namespace {

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

unsigned long long addr_of(const kiv::pibase::BidirComPoint &com) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&com));
}

} // namespace

int SmevCmdSender::send_simple_command(int cmd, void *data_ptr, bool unimp_ok_flag, bool rt_flag) const {
  if (_com_point._to_plug_fnc_ptr == nullptr) {
    // Nothing behind the point (failed instantiation): a call would crash.
    static const char fmt_0[] = "SmevCmdSender::send_simple_command(): %1%: No plug-in behind point 0x%2X%.";
    if (rt_flag) {
      KIV_LOG_CACHE(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), addr_of(_com_point));
    } else {
      KIV_LOG(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), addr_of(_com_point));
    }
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  const int ret = _com_point._to_plug_fnc_ptr(&_com_point, cmd, data_ptr);
  if (ret == kiv::pibase::Err_NOT_IMPLEMENTED) {
    if (!unimp_ok_flag) {
      static const char fmt_0[] = "%1%: Error, function not implemented (plug-in 0x%2X%).";
      if (rt_flag) {
        KIV_LOG_CACHE(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), addr_of(_com_point));
      } else {
        KIV_LOG(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), addr_of(_com_point));
      }
    }
  } else if (kiv::pibase::Tools::not_imp_success(ret) != 0 && ret != kiv::smev::Err_NOT_SUPPORTED &&
             ret != kiv::smev::Err_PROPERTY_NOT_SUPPORTED) {
    dump_error(ret, cmd, rt_flag);
  }
  return ret;
}

const char *SmevCmdSender::get_cmd_txt(int cmd) {
  const char *txt_0 = kiv::smev::CmdToTxt::get_txt(cmd);
  return (txt_0 != nullptr) ? txt_0 : "";
}

void SmevCmdSender::dump_error(int ret, int cmd, bool rt_flag) const {
  static const char fmt_0[] = "%1%: Returned special code %2% (\"%3%\").";
  if (rt_flag) {
    KIV_LOG_CACHE(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), ret, kiv::lurn::Err_get_text_nn(ret));
  } else {
    KIV_LOG(LEVEL_ERR, fmt_0, get_cmd_txt(cmd), ret, kiv::lurn::Err_get_text_nn(ret));
  }
}

std::string SmevCmdSender::make_log_safe(const char *txt_0) {
  return (txt_0 == nullptr) ? std::string() : make_log_safe(std::string_view(txt_0));
}

std::string SmevCmdSender::make_log_safe(std::string_view txt) {
  static const char hex_0[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(txt.size());
  for (const char ch : txt) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex_0[c >> 4];
      out += hex_0[c & 15];
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += char(c);
    }
  }
  return out;
}

} // namespace kiv::lurn
