#include "kiv/sys/ConvString.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

namespace kiv::sys {

using kiv::odbg::Debugger;

namespace {

const char WIDE_CHARSET_0[] = "WCHAR_T";
const char UTF8_CHARSET_0[] = "UTF-8";
const char ASCII_CHARSET_0[] = "ANSI_X3.4-1968";

// Converts the whole input; with replace_flag, an input character that the
// output set lacks (input in WIDE_CHARSET_0) becomes "?" and replaced_flag
// is set. Returns 0 or errno.
int run_iconv(iconv_t cd, const char *in_ptr, std::size_t in_len, std::string &out, bool replace_flag,
              bool &replaced_flag) {
  out.clear();
  std::string buf(in_len * 4 + 16, '\0');
  char *src_ptr = const_cast<char *>(in_ptr);
  std::size_t src_left = in_len;
  bool flush_flag = false;
  for (;;) {
    char *dst_ptr = buf.data();
    std::size_t dst_left = buf.size();
    // A last call with no input writes what a stateful set still owes.
    const std::size_t rc = flush_flag ? ::iconv(cd, nullptr, nullptr, &dst_ptr, &dst_left)
                                      : ::iconv(cd, &src_ptr, &src_left, &dst_ptr, &dst_left);
    out.append(buf.data(), buf.size() - dst_left);
    if (rc != std::size_t(-1)) {
      if (flush_flag) {
        return 0;
      }
      flush_flag = true;
      continue;
    }
    if (errno == E2BIG) {
      continue;
    }
    if (errno == EILSEQ && replace_flag && src_left >= sizeof(wchar_t)) {
      out += '?';
      src_ptr += sizeof(wchar_t);
      src_left -= sizeof(wchar_t);
      replaced_flag = true;
      continue;
    }
    return errno;
  }
}

// Converts in two steps, from the source set to wide characters and from
// those to the destination set, like the platform's own conversion pair.
int conv_multipurpose(std::string &dst, const char *src, const std::string &from, const std::string &to,
                      bool &replaced_flag) {
  replaced_flag = false;
  if (src == nullptr || src[0] == '\0') {
    dst.clear();
    return 0;
  }
  iconv_t cd = ::iconv_open(WIDE_CHARSET_0, from.c_str());
  if (cd == iconv_t(-1)) {
    KIV_LOG(Debugger::Level_ERROR,
            "ConvString_conv_multipurpose(): 1st string length retrieval failed. Returned Windows error code "
            "0x%1rm8w0X%.",
            unsigned(errno));
    return Err_CANNOT_CONVERT_STRING;
  }
  std::string wide;
  bool unused_flag = false;
  int err = run_iconv(cd, src, std::strlen(src), wide, false, unused_flag);
  ::iconv_close(cd);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "ConvString_conv_multipurpose(): 1st string conversion failed. Returned Windows error code 0x%1rm8w0X%.",
            unsigned(err));
    return Err_CANNOT_CONVERT_STRING;
  }
  cd = ::iconv_open(to.c_str(), WIDE_CHARSET_0);
  if (cd == iconv_t(-1)) {
    KIV_LOG(Debugger::Level_ERROR,
            "ConvString_conv_multipurpose(): 2nd string lenth retrieval failed. Returned Windows error code "
            "0x%1rm8w0X%.",
            unsigned(errno));
    return Err_CANNOT_CONVERT_STRING;
  }
  std::string result;
  err = run_iconv(cd, wide.data(), wide.size(), result, true, replaced_flag);
  ::iconv_close(cd);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "ConvString_conv_multipurpose(): 2nd string conversion failed. Returned Windows error code 0x%1rm8w0X%.",
            unsigned(err));
    return Err_CANNOT_CONVERT_STRING;
  }
  dst.swap(result);
  return 0;
}

} // namespace

std::string ConvString::get_native_charset() {
  locale_t loc = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (loc == locale_t(0)) {
    return ASCII_CHARSET_0;
  }
  std::string charset = ::nl_langinfo_l(CODESET, loc);
  ::freelocale(loc);
  return charset.empty() ? std::string(ASCII_CHARSET_0) : charset;
}

int ConvString::conv_native_string_to_utf8(std::string &dst, const char *src) {
  bool replaced_flag = false;
  return conv_multipurpose(dst, src, get_native_charset(), UTF8_CHARSET_0, replaced_flag);
}

int ConvString::conv_system_string_to_utf8(std::string &dst, const char *src) {
  return conv_native_string_to_utf8(dst, src);
}

int ConvString::conv_utf8_string_to_native(std::string &dst, const char *src, bool accept_replacements) {
  bool replaced_flag = false;
  const int ret = conv_multipurpose(dst, src, UTF8_CHARSET_0, get_native_charset(), replaced_flag);
  if (ret == 0 && replaced_flag && !accept_replacements) {
    return Err_CANNOT_CONVERT_STRING;
  }
  return ret;
}

} // namespace kiv::sys
