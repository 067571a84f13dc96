#pragma once

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::gesk {

// Sends a command through a communication point and logs abnormal results
// once; results always come back unchanged. With cache_flag the log goes
// through the log's cached entry, as the audio thread needs.
class HelperCmdSender {
public:
  // unimp_ok_flag: -1 (not implemented) is an acceptable answer and is not logged.
  static int send_host(kiv::pibase::BidirComPoint &com, int cmd, void *arg, bool unimp_ok_flag, bool cache_flag);
  // As send_host towards the plug-in; -14486 and -14485 are ordinary answers there.
  static int send_plug(kiv::pibase::BidirComPoint &com, int cmd, void *arg, bool unimp_ok_flag, bool cache_flag);

  static void dump_error(int ret, int cmd, bool cache_flag, const kiv::pibase::BidirComPoint &com);
  static void dump_unimplemented_func_error(int cmd, bool cache_flag, const kiv::pibase::BidirComPoint &com);

private:
  static int send(kiv::pibase::BidirComPoint &com, kiv::pibase::BidirComPoint::FncPtr fnc_ptr, int cmd, void *arg,
                  bool unimp_ok_flag, bool cache_flag, bool plug_flag);
};

} // namespace kiv::gesk
