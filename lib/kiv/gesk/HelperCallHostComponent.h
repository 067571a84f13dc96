#pragma once

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::gesk {

// A component's calls to its host: each fills the command's record, sends it
// through HelperCmdSender::send_host and copies the out-fields back. Results
// are the host's, unchanged.
class HelperCallHostComponent {
public:
  // Cached log: may be called from the audio thread.
  static int report_error(kiv::pibase::BidirComPoint &com, const char *txt);
  // len: room on entry, the size the host wrote on return. A host that does
  // not implement it is logged.
  static int describe(kiv::pibase::BidirComPoint &com, unsigned char *data, int &len);
  static int get_vendor_specific_data(kiv::pibase::BidirComPoint &com, void *&custom_ptr);
  // Cached log.
  static int get_call_context(kiv::pibase::BidirComPoint &com, void *data, long max_data_size, long magic_code);
};

} // namespace kiv::gesk
