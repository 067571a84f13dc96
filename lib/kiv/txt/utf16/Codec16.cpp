#include "kiv/txt/utf16/Codec16.h"

#include <cstdint>

#include "kiv/odbg/Log.h"
#include "kiv/txt/Err.h"

namespace kiv::txt::utf16 {

template <class W>
int Codec16<W>::get_char_seq_len_ucs(int &len, long cp) {
  if (cp < 0) {
    len = 0;
    KIV_LOG_ERR("get_char_seq_len_ucs(): character out of range (negative 0x%1X%)",
                static_cast<unsigned>(static_cast<std::uint32_t>(cp)));
    return Err_CHAR_OUT_OF_RANGE;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    len = 0;
    KIV_LOG_ERR("get_char_seq_len_ucs(): character out of range (0x%1X%)", cp);
    return Err_CHAR_OUT_OF_RANGE;
  }
  len = cp > 0xFFFF ? 2 : 1;
  return 0;
}

template <class W>
int Codec16<W>::get_char_seq_len_utf(int &len, W lead) {
  len = 1;
  if (is_valid_utf16_end_word(lead)) {
    KIV_LOG_ERR("get_char_seq_len_utf(): Invalid lead word (0x%1X%)", static_cast<int>(lead));
    return Err_UTF16_BAD_LEAD_WORD;
  }
  if (!is_char_single_word(lead)) {
    len = 2;
  }
  return 0;
}

template <class W>
int Codec16<W>::encode_char(W *buf, long cp, int &len) {
  const int ret = get_char_seq_len_ucs(len, cp);
  if (ret != 0) {
    return ret;
  }
  if (len == 1) {
    buf[0] = static_cast<W>(cp);
  } else {
    const long v = cp - 0x10000;
    buf[0] = static_cast<W>(0xD800 + (v >> 10));
    buf[1] = static_cast<W>(0xDC00 + (v & 0x3FF));
  }
  return 0;
}

template <class W>
int Codec16<W>::encode_char(W *buf, long cp) {
  int len = 0;
  const int ret = encode_char(buf, cp, len);
  buf[ret == 0 ? len : 0] = 0;
  return ret;
}

template <class W>
int Codec16<W>::decode_char(long &cp, const W *text, int &len) {
  cp = 0;
  const int ret = get_char_seq_len_utf(len, text[0]);
  if (ret != 0) {
    return ret;
  }
  if (len == 1) {
    cp = static_cast<long>(text[0]);
    return 0;
  }
  const W end = text[1];
  if (!is_valid_utf16_end_word(end)) {
    KIV_LOG_ERR("decode_char(): Invalid end word (0x%1X%)", static_cast<int>(end));
    return Err_UTF16_BAD_END_WORD;
  }
  cp = 0x10000 + (static_cast<long>(text[0]) - 0xD800) * 0x400 + (static_cast<long>(end) - 0xDC00);
  return 0;
}

template <class W>
int Codec16<W>::decode_char(long &cp, const W *text) {
  int len = 0;
  return decode_char(cp, text, len);
}

template class Codec16<char16_t>;
template class Codec16<unsigned short>;

} // namespace kiv::txt::utf16
