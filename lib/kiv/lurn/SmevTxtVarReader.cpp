#include "kiv/lurn/SmevTxtVarReader.h"

#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"
#include "kiv/txt/utf8/Codec8.h"

#include <cstring>

namespace kiv::lurn {

namespace {

// One call through the sender's point; -2 when nothing is behind it.
int call_receiver(const SmevCmdSender &sender, int cmd, void *data_ptr) {
  kiv::pibase::BidirComPoint &com = sender.use_com_point();
  if (com._to_plug_fnc_ptr == nullptr) {
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  return com._to_plug_fnc_ptr(&com, cmd, data_ptr);
}

void log_failure(const SmevCmdSender &sender, int ret, int cmd, bool quiet_flag) {
  if (!quiet_flag && ret != kiv::pibase::Err_NOT_IMPLEMENTED) {
    sender.dump_error(ret, cmd, false);
  }
}

} // namespace

int SmevTxtVarReader::read(std::string &txt, const SmevCmdSender &sender, int cmd, void *data_ptr, int &len_ref,
                           char *&buf_ref, int len_init, int len_max, bool quiet_flag) {
  std::vector<char> buf;
  long len = len_init;
  int ret = kiv::smev::Err_NO_ROOM;
  while (len < len_max) {
    buf.assign(std::size_t(len) + 1, '\0');
    buf_ref = buf.data();
    len_ref = int(len);
    ret = call_receiver(sender, cmd, data_ptr);
    if (ret != kiv::smev::Err_NO_ROOM) {
      break;
    }
    len *= 2;
  }
  buf_ref = nullptr;
  if (ret != kiv::pibase::Err_OK) {
    log_failure(sender, ret, cmd, quiet_flag);
    return ret;
  }
  // The receiver may have written over the last byte.
  buf.back() = '\0';
  const char *txt_0 = buf.data();
  if (kiv::txt::utf8::Codec8::check_string_valid(txt_0) != 0) {
    sender.dump_error(kiv::smev::Err_BAD_UTF8, cmd, false);
    return kiv::smev::Err_BAD_UTF8;
  }
  txt.assign(txt_0, std::strlen(txt_0));
  return kiv::pibase::Err_OK;
}

int SmevTxtVarReader::read(std::vector<std::uint8_t> &data, const SmevCmdSender &sender, int cmd, void *data_ptr,
                           int &len_ref, std::uint8_t *&buf_ref, int len_init, int len_max, bool quiet_flag) {
  long len = len_init;
  int ret = kiv::smev::Err_NO_ROOM;
  while (len < len_max) {
    data.resize(std::size_t(len));
    buf_ref = data.data();
    len_ref = int(len);
    ret = call_receiver(sender, cmd, data_ptr);
    if (ret != kiv::smev::Err_NO_ROOM) {
      break;
    }
    len *= 2;
  }
  buf_ref = nullptr;
  if (ret == kiv::pibase::Err_OK) {
    // The receiver's length decides how much of the buffer is kept: never
    // more than the buffer.
    if (len_ref < 0 || std::size_t(len_ref) > data.size()) {
      ret = kiv::smev::Err_DATA_CORRUPTED;
    } else {
      data.resize(std::size_t(len_ref));
      return ret;
    }
  }
  log_failure(sender, ret, cmd, quiet_flag);
  return ret;
}

} // namespace kiv::lurn
