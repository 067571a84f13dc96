#include "kiv/lurn/SmevComponentMixin.h"

#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/lurn/SmevTxtVarReader.h"
#include "kiv/smev/Component.h"

namespace kiv::lurn {

namespace {

using kiv::smev::Component;

constexpr int DESC_LEN_INIT = 65000;
constexpr int VAR_LEN_MAX = 0xA00000;

} // namespace

bool SmevComponentMixin::is_com_point_valid(const kiv::pibase::BidirComPoint &com_point) {
  return com_point._to_host_fnc_ptr != nullptr && com_point._to_plug_fnc_ptr != nullptr &&
         com_point._host_data_ptr != nullptr && com_point._plug_data_ptr != nullptr;
}

int SmevComponentMixin::do_report_error(const char *txt_0) {
  Component::Cmd::ReportError rec{txt_0};
  return _cmd_sender.send_simple_command(Component::Cmd::REPORT_ERROR, &rec, true, true);
}

int SmevComponentMixin::do_get_vendor_specific_data(void *&custom_ptr) {
  Component::Cmd::GetVendorSpecificData rec{nullptr};
  const int ret = _cmd_sender.send_simple_command(Component::Cmd::GET_VENDOR_SPECIFIC_DATA, &rec, true, false);
  custom_ptr = rec.custom_ptr;
  return ret;
}

int SmevComponentMixin::do_get_call_context(void *data_ptr, int max_data_size, int magic_code) {
  Component::Cmd::GetCallContext rec{data_ptr, max_data_size, magic_code};
  return _cmd_sender.send_simple_command(Component::Cmd::GET_CALL_CONTEXT, &rec, true, true);
}

int SmevComponentMixin::do_describe(std::vector<std::uint8_t> &data) {
  Component::Cmd::Describe rec{nullptr, 0};
  return SmevTxtVarReader::read(data, _cmd_sender, Component::Cmd::DESCRIBE, &rec, rec.max_data_len, rec.data_ptr,
                                DESC_LEN_INIT, VAR_LEN_MAX, true);
}

} // namespace kiv::lurn
