#pragma once

#include "kiv/pibase/BidirComPoint.h"

#include <string>
#include <string_view>

namespace kiv::lurn {

// Sends one command through the plug-in half of a communication point and
// logs what the answer says of the plug-in, by command name. With rt_flag the
// lines go through the log's non-blocking cached write, so the audio thread
// may send. Never allocates.
class SmevCmdSender {
public:
  explicit SmevCmdSender(kiv::pibase::BidirComPoint &com_point) : _com_point(com_point) {}
  SmevCmdSender(const SmevCmdSender &) = delete;
  SmevCmdSender &operator=(const SmevCmdSender &) = delete;

  kiv::pibase::BidirComPoint &use_com_point() const { return _com_point; }

  // The plug-in's result, unchanged. -1 is logged unless unimp_ok_flag;
  // -14486 and -14485 are ordinary answers; any other error is logged. A
  // point without its plug-in half gives -2 without a call.
  int send_simple_command(int cmd, void *data_ptr, bool unimp_ok_flag, bool rt_flag) const;
  // The command's name, "" for an unknown code.
  static const char *get_cmd_txt(int cmd);
  void dump_error(int ret, int cmd, bool rt_flag) const;

  // A text a plug-in or a project chose, made fit for a log argument: bytes
  // below 0x20 and 0x7F become "\xNN" and a backslash doubles, so that it
  // cannot forge lines.
  static std::string make_log_safe(const char *txt_0);
  // The same for a text that may hold NUL bytes (each becomes "\x00").
  static std::string make_log_safe(std::string_view txt);

private:
  kiv::pibase::BidirComPoint &_com_point;
};

} // namespace kiv::lurn
