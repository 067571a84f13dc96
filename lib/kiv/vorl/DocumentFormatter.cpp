#include "kiv/vorl/DocumentFormatter.h"

#include "kiv/vorl/BinaryKey.h"
#include "kiv/vorl/DataStreamOutput.h"

#include <cmath>
#include <cstring>
#include <string>

namespace kiv::vorl {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// "0x" and the 16 lower-case digits of the double's bits.
void print_float64x(DataStreamOutput &out, double val) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &val, sizeof(bits));
  char txt[19];
  txt[0] = '0';
  txt[1] = 'x';
  for (int i = 15; i >= 0; --i) {
    txt[2 + i] = HEX_DIGITS[bits & 0xF];
    bits >>= 4;
  }
  txt[18] = '\0';
  out.cat("%1%").arg(static_cast<const char *>(txt));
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
  out.cat("/Filter [ ");
  // Decoders in reading order: the last encoder applied comes first.
  for (auto it = encoder_arr.rbegin(); it != encoder_arr.rend(); ++it) {
    const char *name_0 = DocumentFormatter::get_filter_name(*it);
    if (name_0 != nullptr) {
      out.cat("%1% ").arg(name_0);
    }
  }
  out.cat("]");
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
  out.cat("%1% obj <<\n\t/ClassName %2%\n").arg(ref).arg(class_name_0);
}

void DocumentFormatter::write_member(DataStreamOutput &out, const char *name_0) {
  out.cat("\t\t/AttributeName %1% ").arg(name_0);
}

void DocumentFormatter::write_member_bool(DataStreamOutput &out, bool val) {
  out.cat(val ? "/Type /Bool /Value /true\n" : "/Type /Bool /Value /false\n");
}

void DocumentFormatter::write_member_int64(DataStreamOutput &out, std::int64_t val) {
  out.cat("/Type /Int64 /Value %1%\n").arg(val);
}

void DocumentFormatter::write_member_float64(DataStreamOutput &out, double val) {
  out.cat("/Type /Float64 /Value ");
  print_float64(out, val);
  out.cat("\n");
}

void DocumentFormatter::write_member_float64x(DataStreamOutput &out, double val) {
  out.cat("/Type /Float64 /Value ");
  print_float64x(out, val);
  out.cat("\n");
}

void DocumentFormatter::write_member_enum(DataStreamOutput &out, const char *enum_name_0, const char *val_name_0) {
  out.cat("/Type /Enum %1% /Value %2%\n").arg(enum_name_0).arg(val_name_0);
}

void DocumentFormatter::write_member_cue(DataStreamOutput &out) { out.cat("/Type /Cue\n"); }

void DocumentFormatter::write_member_blob_empty(DataStreamOutput &out, bool inline_flag) {
  out.cat(inline_flag ? "/Type /Blob /Inline /Empty\n" : "/Type /Blob /Empty\n");
}

void DocumentFormatter::write_member_blob_inline(DataStreamOutput &out, const Bytes &encoded,
                                                 const EncoderArr &encoder_arr) {
  out.cat("/Type /Blob /Inline /Length %1% ").arg(static_cast<std::uint64_t>(encoded.size()));
  print_filters(out, encoder_arr);
  out.cat(" ");
  out.print_raw(encoded);
  out.cat("\n");
}

void DocumentFormatter::write_member_blob(DataStreamOutput &out, std::int64_t ref) {
  out.cat("/Type /Blob /Ref %1%\n").arg(ref);
}

void DocumentFormatter::write_member_object_ref(DataStreamOutput &out, std::int64_t ref) {
  out.cat("/Type /ObjectRef /Ref %1%\n").arg(ref);
}

void DocumentFormatter::write_member_object(DataStreamOutput &out, std::int64_t ref) {
  out.cat("/Type /Object /Ref %1%\n").arg(ref);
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
  std::string key_txt;
  key.write(key_txt);
  out.cat("%1% %2% ").arg(key_txt.c_str()).arg(ref);
}

void DocumentFormatter::write_member_array_end(DataStreamOutput &out) { out.cat("]\n"); }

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

void DocumentFormatter::write_member_collection_ref(DataStreamOutput &out, std::int64_t ref) {
  out.cat("%1% ").arg(ref);
}

void DocumentFormatter::write_member_collection_end(DataStreamOutput &out) { out.cat(")\n"); }

void DocumentFormatter::write_member_container_bool(DataStreamOutput &out, bool val) {
  out.cat(val ? "/true " : "/false ");
}

void DocumentFormatter::write_member_container_int64(DataStreamOutput &out, std::int64_t val) {
  out.cat("%1% ").arg(val);
}

void DocumentFormatter::write_member_container_float64(DataStreamOutput &out, double val) {
  print_float64(out, val);
  out.cat(" ");
}

void DocumentFormatter::write_member_container_float64x(DataStreamOutput &out, double val) {
  print_float64x(out, val);
  out.cat(" ");
}

void DocumentFormatter::write_member_container_object_ref(DataStreamOutput &out, std::int64_t ref) {
  out.cat("%1% ").arg(ref);
}

void DocumentFormatter::write_member_container_object(DataStreamOutput &out, std::int64_t ref) {
  out.cat("%1% ").arg(ref);
}

void DocumentFormatter::write_end_obj(DataStreamOutput &out) { out.cat(">>\nendobj\n\n"); }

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

void DocumentFormatter::write_xref(DataStreamOutput &out, std::uint32_t &xref_offset, const ObjOffsetSet &offset_set) {
  xref_offset = out.tell();
  out.cat("xref\n%1%\n").arg(static_cast<std::uint64_t>(offset_set.size()));
  for (const std::uint32_t offset : offset_set) {
    out.cat("%1m10rw0%\n").arg(offset);
  }
}

void DocumentFormatter::write_trailer(DataStreamOutput &out, std::int64_t root_ref, std::int64_t rev_id,
                                      const std::string &format_version, const UserNameIdMap &user_map) {
  out.cat("trailer <<\n\t/Root %1%\n").arg(root_ref);
  if (rev_id != 0) {
    out.cat("\t/Revision %1%\n").arg(rev_id);
  }
  Bytes version;
  Codec::encode_escaped_ascii(version, reinterpret_cast<const std::uint8_t *>(format_version.data()),
                              static_cast<std::uint32_t>(format_version.size()));
  out.cat("\t/Version ");
  out.print_raw(version);
  out.cat("\n");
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

void DocumentFormatter::write_int64(DataStreamOutput &out, std::int64_t val) { out.cat("%1%").arg(val); }

void DocumentFormatter::write_float64(DataStreamOutput &out, double val) { print_float64(out, val); }

void DocumentFormatter::write_float64x(DataStreamOutput &out, double val) { print_float64x(out, val); }

void DocumentFormatter::write_ref(DataStreamOutput &out, std::int64_t ref) { out.cat("%1%").arg(ref); }

} // namespace kiv::vorl
