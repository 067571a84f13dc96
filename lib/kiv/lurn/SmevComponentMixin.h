#pragma once

#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/pibase/BidirComPoint.h"

namespace kiv::lurn {

class SmevCmdSender;

// The component-level commands, sent through the holder's point and sender
// (both owned by the holder, which may build them after this base).
class SmevComponentMixin : public virtual SmevComponentInterface {
public:
  SmevComponentMixin(kiv::pibase::BidirComPoint &com_point, SmevCmdSender &cmd_sender)
      : _com_point(com_point), _cmd_sender(cmd_sender) {}

  // All four fields set.
  static bool is_com_point_valid(const kiv::pibase::BidirComPoint &com_point);

protected:
  // Real-time: may be sent from an audio thread.
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  // Real-time: may be sent from an audio thread.
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  // Failures are not logged.
  int do_describe(std::vector<std::uint8_t> &data) override;

private:
  kiv::pibase::BidirComPoint &_com_point;
  SmevCmdSender &_cmd_sender;
};

} // namespace kiv::lurn
