#include "kiv/vorl/file/DocumentFormatter.h"

#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/file/DataStreamOutput.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kiv::vorl {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr char BEGIN_OBJ[] = " obj <<\n\t/ClassName ";
constexpr char MEMBER[] = "\t\t/AttributeName ";
constexpr char TYPE_INT64[] = "/Type /Int64 /Value ";
constexpr char TYPE_FLOAT64[] = "/Type /Float64 /Value ";

// The pieces that make up most of a document are printed straight into the
// output's buffer; "%1%" of an integer is its plain decimal form, which
// std::to_chars gives without scanning a format.
template <std::size_t N> void put(DataStreamOutput &out, const char (&lit)[N]) { out.print_raw(lit, N - 1); }

void put(DataStreamOutput &out, const char *txt_0) {
  if (txt_0 != nullptr) {
    out.print_raw(txt_0, std::strlen(txt_0));
  }
}

// The decimal value, then the separator c (none when c is 0).
void put_int(DataStreamOutput &out, std::int64_t val, char c = 0) {
  char txt[24];
  char *end = std::to_chars(txt, txt + 22, val).ptr;
  if (c != 0) {
    *end++ = c;
  }
  out.print_raw(txt, static_cast<std::size_t>(end - txt));
}

// "0x" and the 16 lower-case digits of the double's bits, then c.
void put_float64x(DataStreamOutput &out, double val, char c = 0) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &val, sizeof(bits));
  char txt[19];
  txt[0] = '0';
  txt[1] = 'x';
  for (int i = 15; i >= 0; --i) {
    txt[2 + i] = HEX_DIGITS[bits & 0xF];
    bits >>= 4;
  }
  txt[18] = c;
  out.print_raw(txt, c != 0 ? 19 : 18);
}

void print_float64x(DataStreamOutput &out, double val) { put_float64x(out, val); }

// The key's text form ("0." and a digit per 4 bits from bit 1 on), as
// BinaryKey::write gives it, without building a string: the bytes shifted
// left by one bit hold the digits as plain nibbles.
void put_key(DataStreamOutput &out, const BinaryKey &key) {
  put(out, "0.");
  const std::uint32_t nbr_digits = key.size() > 1 ? (key.size() - 1 + 3) / 4 : 0;
  const std::uint8_t *data = key.data();
  const std::uint32_t nbr_bytes = key.octal_size();
  const auto shifted = [data, nbr_bytes](std::uint32_t j) -> std::uint32_t {
    const std::uint32_t hi = j < nbr_bytes ? data[j] : 0u;
    const std::uint32_t lo = j + 1 < nbr_bytes ? data[j + 1] : 0u;
    return ((hi << 1) | (lo >> 7)) & 0xFFu;
  };
  char txt[256];
  std::uint32_t len = 0;
  for (std::uint32_t k = 0; k < nbr_digits; ++k) {
    const std::uint32_t byte = shifted(k / 2);
    txt[len++] = HEX_DIGITS[(k % 2 == 0) ? (byte >> 4) : (byte & 0xFu)];
    if (len == sizeof(txt)) {
      out.print_raw(txt, len);
      len = 0;
    }
  }
  out.print_raw(txt, len);
}

void print_float64(DataStreamOutput &out, double val) {
  // The decimal form has no NaN or infinity; the exact form keeps them.
  if (!std::isfinite(val)) {
    print_float64x(out, val);
    return;
  }
  out.cat("%1ep16%").arg(val);
}

void print_filters(DataStreamOutput &out, const DocumentFormatter::EncoderArr &encoder_arr) {
  put(out, "/Filter [ ");
  // Decoders in reading order: the last encoder applied comes first.
  for (auto it = encoder_arr.rbegin(); it != encoder_arr.rend(); ++it) {
    const char *name_0 = DocumentFormatter::get_filter_name(*it);
    if (name_0 != nullptr) {
      put(out, name_0);
      put(out, " ");
    }
  }
  put(out, "]");
}

} // namespace

const char *DocumentFormatter::get_filter_name(Codec::Encoder encoder) {
  switch (encoder) {
  case Codec::Encoder_BASE64:
    return "/Base64Decode";
  case Codec::Encoder_DEFLATE:
    return "/FlateDecode";
  case Codec::Encoder_ESCAPED_ASCII:
    return "/EscapedAsciiDecode";
  case Codec::Encoder_HEXADECIMAL:
    return "/HexadecimalDecode";
  }
  return nullptr;
}

void DocumentFormatter::write_header(DataStreamOutput &out) { out.print("%%KTF-1.0\n\n"); }

void DocumentFormatter::write_begin_obj(DataStreamOutput &out, std::int64_t ref, const char *class_name_0) {
  put_int(out, ref);
  put(out, BEGIN_OBJ);
  put(out, class_name_0);
  put(out, "\n");
}

void DocumentFormatter::write_member(DataStreamOutput &out, const char *name_0) {
  put(out, MEMBER);
  put(out, name_0);
  put(out, " ");
}

std::string DocumentFormatter::begin_obj_tail(const char *class_name_0) {
  return std::string(BEGIN_OBJ) + (class_name_0 != nullptr ? class_name_0 : "") + "\n";
}

std::string DocumentFormatter::member_head(const char *name_0) {
  return std::string(MEMBER) + (name_0 != nullptr ? name_0 : "") + " ";
}

std::string DocumentFormatter::member_int64_head(const char *name_0) { return member_head(name_0) + TYPE_INT64; }

std::string DocumentFormatter::member_float64x_head(const char *name_0) { return member_head(name_0) + TYPE_FLOAT64; }

void DocumentFormatter::write_begin_obj(DataStreamOutput &out, std::int64_t ref, const std::string &tail) {
  put_int(out, ref);
  out.print_raw(tail.data(), tail.size());
}

void DocumentFormatter::write_int64_line(DataStreamOutput &out, std::int64_t val) { put_int(out, val, '\n'); }

void DocumentFormatter::write_float64x_line(DataStreamOutput &out, double val) { put_float64x(out, val, '\n'); }

void DocumentFormatter::write_member_bool(DataStreamOutput &out, bool val) {
  if (val) {
    put(out, "/Type /Bool /Value /true\n");
  } else {
    put(out, "/Type /Bool /Value /false\n");
  }
}

void DocumentFormatter::write_member_int64(DataStreamOutput &out, std::int64_t val) {
  put(out, TYPE_INT64);
  put_int(out, val, '\n');
}

void DocumentFormatter::write_member_float64(DataStreamOutput &out, double val) {
  put(out, "/Type /Float64 /Value ");
  print_float64(out, val);
  put(out, "\n");
}

void DocumentFormatter::write_member_float64x(DataStreamOutput &out, double val) {
  put(out, TYPE_FLOAT64);
  put_float64x(out, val, '\n');
}

void DocumentFormatter::write_member_enum(DataStreamOutput &out, const char *enum_name_0, const char *val_name_0) {
  out.cat("/Type /Enum %1% /Value %2%\n").arg(enum_name_0).arg(val_name_0);
}

void DocumentFormatter::write_member_cue(DataStreamOutput &out) { out.cat("/Type /Cue\n"); }

void DocumentFormatter::write_member_blob_empty(DataStreamOutput &out, bool inline_flag) {
  if (inline_flag) {
    put(out, "/Type /Blob /Inline /Empty\n");
  } else {
    put(out, "/Type /Blob /Empty\n");
  }
}

void DocumentFormatter::write_member_blob_inline(DataStreamOutput &out, const Bytes &encoded,
                                                 const EncoderArr &encoder_arr) {
  put(out, "/Type /Blob /Inline /Length ");
  put_int(out, static_cast<std::int64_t>(encoded.size()), ' ');
  print_filters(out, encoder_arr);
  put(out, " ");
  out.print_raw(encoded);
  put(out, "\n");
}

void DocumentFormatter::write_member_blob(DataStreamOutput &out, std::int64_t ref) {
  put(out, "/Type /Blob /Ref ");
  put_int(out, ref, '\n');
}

void DocumentFormatter::write_member_object_ref(DataStreamOutput &out, std::int64_t ref) {
  put(out, "/Type /ObjectRef /Ref ");
  put_int(out, ref, '\n');
}

void DocumentFormatter::write_member_object(DataStreamOutput &out, std::int64_t ref) {
  put(out, "/Type /Object /Ref ");
  put_int(out, ref, '\n');
}

void DocumentFormatter::write_member_array_bool_begin(DataStreamOutput &out) { out.cat("/Type /Array /Bool [ "); }
void DocumentFormatter::write_member_array_int64_begin(DataStreamOutput &out) { out.cat("/Type /Array /Int64 [ "); }
void DocumentFormatter::write_member_array_float64_begin(DataStreamOutput &out) {
  out.cat("/Type /Array /Float64 [ ");
}
void DocumentFormatter::write_member_array_blob_begin(DataStreamOutput &out) { out.cat("/Type /Array /Blob [ "); }
void DocumentFormatter::write_member_array_object_ref_begin(DataStreamOutput &out) {
  out.cat("/Type /Array /ObjectRef [ ");
}
void DocumentFormatter::write_member_array_object_begin(DataStreamOutput &out) { out.cat("/Type /Array /Ref [ "); }

void DocumentFormatter::write_member_array_key_ref(DataStreamOutput &out, const BinaryKey &key, std::int64_t ref) {
  put_key(out, key);
  put(out, " ");
  put_int(out, ref, ' ');
}

void DocumentFormatter::write_member_array_end(DataStreamOutput &out) { put(out, "]\n"); }

void DocumentFormatter::write_member_collection_bool_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /Bool ( ");
}
void DocumentFormatter::write_member_collection_int64_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /Int64 ( ");
}
void DocumentFormatter::write_member_collection_float64_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /Float64 ( ");
}
void DocumentFormatter::write_member_collection_blob_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /Blob ( ");
}
void DocumentFormatter::write_member_collection_object_ref_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /ObjectRef ( ");
}
void DocumentFormatter::write_member_collection_object_begin(DataStreamOutput &out) {
  out.cat("/Type /Collection /Ref ( ");
}

void DocumentFormatter::write_member_collection_ref(DataStreamOutput &out, std::int64_t ref) { put_int(out, ref, ' '); }

void DocumentFormatter::write_member_collection_end(DataStreamOutput &out) { put(out, ")\n"); }

void DocumentFormatter::write_member_container_bool(DataStreamOutput &out, bool val) {
  if (val) {
    put(out, "/true ");
  } else {
    put(out, "/false ");
  }
}

void DocumentFormatter::write_member_container_int64(DataStreamOutput &out, std::int64_t val) {
  put_int(out, val, ' ');
}

void DocumentFormatter::write_member_container_float64(DataStreamOutput &out, double val) {
  print_float64(out, val);
  put(out, " ");
}

void DocumentFormatter::write_member_container_float64x(DataStreamOutput &out, double val) {
  put_float64x(out, val, ' ');
}

void DocumentFormatter::write_member_container_object_ref(DataStreamOutput &out, std::int64_t ref) {
  put_int(out, ref, ' ');
}

void DocumentFormatter::write_member_container_object(DataStreamOutput &out, std::int64_t ref) {
  put_int(out, ref, ' ');
}

void DocumentFormatter::write_end_obj(DataStreamOutput &out) { put(out, ">>\nendobj\n\n"); }

void DocumentFormatter::write_begin_blob(DataStreamOutput &out, std::int64_t ref, const Bytes &encoded,
                                         const EncoderArr &encoder_arr) {
  out.cat("%1% obj <<\n\t/Blob\n\t\t/Length %2%\n\t\t").arg(ref).arg(static_cast<std::uint64_t>(encoded.size()));
  print_filters(out, encoder_arr);
  out.cat("\n>>\n");
}

void DocumentFormatter::write_blob(DataStreamOutput &out, const Bytes &encoded) {
  out.cat("stream\n");
  out.print_raw(encoded);
  out.cat("\nendstream\n");
}

void DocumentFormatter::write_end_blob(DataStreamOutput &out) { out.cat("endobj\n\n"); }

namespace {

template <class Offsets> void put_xref(DataStreamOutput &out, std::uint32_t &xref_offset, const Offsets &offsets) {
  xref_offset = out.tell();
  out.cat("xref\n%1%\n").arg(static_cast<std::uint64_t>(offsets.size()));
  // Ten digits, zero-filled: a 32-bit offset never needs more.
  char txt[11];
  txt[10] = '\n';
  for (std::uint32_t offset : offsets) {
    for (int i = 9; i >= 0; --i) {
      txt[i] = static_cast<char>('0' + offset % 10);
      offset /= 10;
    }
    out.print_raw(txt, sizeof(txt));
  }
}

} // namespace

void DocumentFormatter::write_xref(DataStreamOutput &out, std::uint32_t &xref_offset, const ObjOffsetSet &offset_set) {
  put_xref(out, xref_offset, offset_set);
}

void DocumentFormatter::write_xref_rising(DataStreamOutput &out, std::uint32_t &xref_offset,
                                          const std::vector<std::uint32_t> &offset_arr) {
  put_xref(out, xref_offset, offset_arr);
}

void DocumentFormatter::write_trailer(DataStreamOutput &out, std::int64_t root_ref, std::int64_t rev_id,
                                      const std::string &format_version, const UserNameIdMap &user_map) {
  out.cat("trailer <<\n\t/Root %1%\n").arg(root_ref);
  if (rev_id != 0) {
    out.cat("\t/Revision %1%\n").arg(rev_id);
  }
  // No version text has no token: the line is left out, and a reader finds
  // the version empty, as it was.
  if (!format_version.empty()) {
    Bytes version;
    Codec::encode_escaped_ascii(version, reinterpret_cast<const std::uint8_t *>(format_version.data()),
                                static_cast<std::uint32_t>(format_version.size()));
    out.cat("\t/Version ");
    out.print_raw(version);
    out.cat("\n");
  }
  // std::map orders the names bytewise.
  for (const auto &[name, id] : user_map) {
    out.cat("\t/User %1% /Id %2%\n").arg(name.c_str()).arg(id);
  }
  out.cat(">>\n");
}

void DocumentFormatter::write_start_xref(DataStreamOutput &out, std::uint32_t xref_offset) {
  out.cat("startxref\n%1%\n%%%%EOF").arg(xref_offset);
}

void DocumentFormatter::write_bool(DataStreamOutput &out, bool val) { out.cat(val ? "/true" : "/false"); }

void DocumentFormatter::write_int64(DataStreamOutput &out, std::int64_t val) { put_int(out, val); }

void DocumentFormatter::write_float64(DataStreamOutput &out, double val) { print_float64(out, val); }

void DocumentFormatter::write_float64x(DataStreamOutput &out, double val) { print_float64x(out, val); }

void DocumentFormatter::write_ref(DataStreamOutput &out, std::int64_t ref) { put_int(out, ref); }

} // namespace kiv::vorl
