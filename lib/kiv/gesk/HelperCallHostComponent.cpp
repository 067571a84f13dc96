#include "kiv/gesk/HelperCallHostComponent.h"

#include "kiv/gesk/HelperCmdSender.h"
#include "kiv/smev/Component.h"

namespace kiv::gesk {

using Cmd = kiv::smev::Component::Cmd;

int HelperCallHostComponent::report_error(kiv::pibase::BidirComPoint &com, const char *txt) {
  Cmd::ReportError rec{txt};
  return HelperCmdSender::send_host(com, Cmd::REPORT_ERROR, &rec, true, true);
}

int HelperCallHostComponent::describe(kiv::pibase::BidirComPoint &com, unsigned char *data, int &len) {
  Cmd::Describe rec{data, len};
  const int ret = HelperCmdSender::send_host(com, Cmd::DESCRIBE, &rec, false, false);
  len = rec.max_data_len;
  return ret;
}

int HelperCallHostComponent::get_vendor_specific_data(kiv::pibase::BidirComPoint &com, void *&custom_ptr) {
  Cmd::GetVendorSpecificData rec{nullptr};
  const int ret = HelperCmdSender::send_host(com, Cmd::GET_VENDOR_SPECIFIC_DATA, &rec, true, false);
  custom_ptr = rec.custom_ptr;
  return ret;
}

int HelperCallHostComponent::get_call_context(kiv::pibase::BidirComPoint &com, void *data, long max_data_size,
                                              long magic_code) {
  Cmd::GetCallContext rec{data, static_cast<int>(max_data_size), static_cast<int>(magic_code)};
  return HelperCmdSender::send_host(com, Cmd::GET_CALL_CONTEXT, &rec, true, true);
}

} // namespace kiv::gesk
