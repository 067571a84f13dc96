#include "kiv/gesk/ToolsMisc.h"

#include "kiv/gesk/HelperCmdSender.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"
#include "kiv/txt/utf8/Codec8.h"

#include <cstring>

namespace kiv::gesk {

namespace {

// One round of the fetch loop; buf_size is the room of the buffer handed out.
template <class T>
int read_distant(std::vector<T> &buf, kiv::pibase::BidirComPoint &com, bool host_flag, int cmd, void *arg, int &len_ref,
                 T *&ptr_ref, long len_init, long len_max, bool quiet_flag, long extra, long &len_out) {
  auto fnc_ptr = host_flag ? com._to_host_fnc_ptr : com._to_plug_fnc_ptr;
  long n = (len_init < 0) ? 0 : len_init;
  int ret = kiv::pibase::Err_GENERIC_FAILURE;
  bool again_flag = true;
  while (again_flag) {
    again_flag = false;
    buf.assign(static_cast<std::size_t>(n + extra), T{});
    ptr_ref = buf.data();
    len_ref = static_cast<int>(n);
    ret = (fnc_ptr == nullptr) ? kiv::pibase::Err_GENERIC_FAILURE : fnc_ptr(&com, cmd, arg);
    if (ret == kiv::smev::Err_NO_ROOM && n > 0 && n * 2 < len_max) {
      n *= 2;
      again_flag = true;
    }
  }
  if (ret == kiv::pibase::Err_OK && (len_ref < 0 || len_ref > n)) {
    // The callee claims more than it was given: never read past the buffer.
    ret = kiv::smev::Err_DATA_CORRUPTED;
  }
  if (ret != kiv::pibase::Err_OK && !quiet_flag && ret != kiv::pibase::Err_NOT_IMPLEMENTED) {
    HelperCmdSender::dump_error(ret, cmd, false, com);
  }
  len_out = n;
  return ret;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

} // namespace

int ToolsMisc::read_distant_blob(std::vector<std::uint8_t> &data, kiv::pibase::BidirComPoint &com, bool host_flag,
                                 int cmd, void *arg, int &len_ref, std::uint8_t *&ptr_ref, long len_init, long len_max,
                                 bool quiet_flag) {
  data.clear();
  long n = 0;
  const int ret = read_distant(data, com, host_flag, cmd, arg, len_ref, ptr_ref, len_init, len_max, quiet_flag, 0, n);
  if (ret == kiv::pibase::Err_OK) {
    data.resize(static_cast<std::size_t>(len_ref));
  } else {
    data.clear();
  }
  return ret;
}

int ToolsMisc::read_distant_string(std::string &str, kiv::pibase::BidirComPoint &com, bool host_flag, int cmd,
                                   void *arg, int &len_ref, char *&ptr_ref, long len_init, long len_max,
                                   bool quiet_flag) {
  str.clear();
  std::vector<char> buf;
  long n = 0;
  int ret = read_distant(buf, com, host_flag, cmd, arg, len_ref, ptr_ref, len_init, len_max, quiet_flag, 1, n);
  if (ret != kiv::pibase::Err_OK) {
    return ret;
  }
  // The callee may have filled every byte: the text ends inside the buffer.
  buf.back() = '\0';
  str.assign(buf.data(), std::strlen(buf.data()));
  if (kiv::txt::utf8::Codec8::check_string_valid(str) != 0) {
    str.clear();
    ret = kiv::smev::Err_BAD_UTF8;
    HelperCmdSender::dump_error(ret, cmd, false, com);
  }
  return ret;
}

std::string ToolsMisc::encode_xml_string(const std::string &txt) {
  static const char hex_0[] = "0123456789ABCDEF";
  std::string res;
  res.reserve(txt.size());
  for (const char c : txt) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == '"' || b == '&' || b == '\'' || b == '<' || b == '>') {
      res += "&#";
      res += hex_0[b >> 4];
      res += hex_0[b & 15];
      res += ';';
    } else {
      res += c;
    }
  }
  return res;
}

std::string ToolsMisc::decode_xml_string(const std::string &txt) {
  enum class State { NORMAL, AMP, DIGITS };
  std::string res;
  res.reserve(txt.size());
  State state = State::NORMAL;
  std::size_t beg = 0; // start of the current escape attempt
  std::uint8_t val = 0;
  for (std::size_t pos = 0; pos < txt.size(); ++pos) {
    const char c = txt[pos];
    switch (state) {
    case State::NORMAL:
      if (c == '&') {
        state = State::AMP;
        beg = pos;
        val = 0;
      } else {
        res += c;
      }
      break;
    case State::AMP:
      if (c == '#') {
        state = State::DIGITS;
      } else {
        res.append(txt, beg, pos + 1 - beg);
        state = State::NORMAL;
      }
      break;
    case State::DIGITS:
      if (const int d = hex_digit(c); d >= 0) {
        val = static_cast<std::uint8_t>((val << 4) + d);
      } else if (c == ';') {
        res += static_cast<char>(val);
        state = State::NORMAL;
      } else {
        res.append(txt, beg, pos + 1 - beg);
        state = State::NORMAL;
      }
      break;
    }
  }
  if (state != State::NORMAL) {
    res.append(txt, beg, std::string::npos);
  }
  return res;
}

} // namespace kiv::gesk
