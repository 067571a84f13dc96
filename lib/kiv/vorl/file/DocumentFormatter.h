#pragma once

#include "kiv/vorl/object/Codec.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kiv::vorl {

class BinaryKey;
class DataStreamOutput;

// Prints the pieces of the "%KTF-1.0" document text, one operation per piece,
// exactly as they stand in a file. write_header starts the output; every
// other piece is appended. Knows nothing of documents: DocumentWriter decides
// what to print and in which order.
class DocumentFormatter {
public:
  using ObjOffsetSet = std::set<std::uint32_t>;
  using UserNameIdMap = std::map<std::string, int>;
  using Bytes = Codec::Bytes;
  using EncoderArr = Codec::EncoderArr;

  static void write_header(DataStreamOutput &out);
  static void write_begin_obj(DataStreamOutput &out, std::int64_t ref, const char *class_name_0);
  static void write_member(DataStreamOutput &out, const char *name_0);
  // The same pieces as texts made once per class, so that a writer prints
  // each record and member line in fewer pieces: what write_begin_obj
  // prints after the reference, what write_member prints, and that followed
  // by what write_member_int64 / write_member_float64x print before the value.
  static std::string begin_obj_tail(const char *class_name_0);
  static std::string member_head(const char *name_0);
  static std::string member_int64_head(const char *name_0);
  static std::string member_float64x_head(const char *name_0);
  // The reference, then a tail from begin_obj_tail.
  static void write_begin_obj(DataStreamOutput &out, std::int64_t ref, const std::string &tail);
  // The value and the line end, after a head from member_int64_head /
  // member_float64x_head.
  static void write_int64_line(DataStreamOutput &out, std::int64_t val);
  static void write_float64x_line(DataStreamOutput &out, double val);

  static void write_member_bool(DataStreamOutput &out, bool val);
  static void write_member_int64(DataStreamOutput &out, std::int64_t val);
  // A NaN or an infinity has no decimal form: it is written in the exact form.
  static void write_member_float64(DataStreamOutput &out, double val);
  static void write_member_float64x(DataStreamOutput &out, double val);
  static void write_member_enum(DataStreamOutput &out, const char *enum_name_0, const char *val_name_0);
  static void write_member_cue(DataStreamOutput &out);
  static void write_member_blob_empty(DataStreamOutput &out, bool inline_flag);
  // encoded: the blob's bytes after its encoders.
  static void write_member_blob_inline(DataStreamOutput &out, const Bytes &encoded, const EncoderArr &encoder_arr);
  static void write_member_blob(DataStreamOutput &out, std::int64_t ref);
  static void write_member_object_ref(DataStreamOutput &out, std::int64_t ref);
  static void write_member_object(DataStreamOutput &out, std::int64_t ref);

  static void write_member_array_bool_begin(DataStreamOutput &out);
  static void write_member_array_int64_begin(DataStreamOutput &out);
  static void write_member_array_float64_begin(DataStreamOutput &out);
  static void write_member_array_blob_begin(DataStreamOutput &out);
  static void write_member_array_object_ref_begin(DataStreamOutput &out);
  static void write_member_array_object_begin(DataStreamOutput &out);
  static void write_member_array_key_ref(DataStreamOutput &out, const BinaryKey &key, std::int64_t ref);
  static void write_member_array_end(DataStreamOutput &out);

  static void write_member_collection_bool_begin(DataStreamOutput &out);
  static void write_member_collection_int64_begin(DataStreamOutput &out);
  static void write_member_collection_float64_begin(DataStreamOutput &out);
  static void write_member_collection_blob_begin(DataStreamOutput &out);
  static void write_member_collection_object_ref_begin(DataStreamOutput &out);
  static void write_member_collection_object_begin(DataStreamOutput &out);
  static void write_member_collection_ref(DataStreamOutput &out, std::int64_t ref);
  static void write_member_collection_end(DataStreamOutput &out);

  // One element value and a blank.
  static void write_member_container_bool(DataStreamOutput &out, bool val);
  static void write_member_container_int64(DataStreamOutput &out, std::int64_t val);
  static void write_member_container_float64(DataStreamOutput &out, double val);
  static void write_member_container_float64x(DataStreamOutput &out, double val);
  static void write_member_container_object_ref(DataStreamOutput &out, std::int64_t ref);
  static void write_member_container_object(DataStreamOutput &out, std::int64_t ref);

  static void write_end_obj(DataStreamOutput &out);

  static void write_begin_blob(DataStreamOutput &out, std::int64_t ref, const Bytes &encoded,
                               const EncoderArr &encoder_arr);
  static void write_blob(DataStreamOutput &out, const Bytes &encoded);
  static void write_end_blob(DataStreamOutput &out);

  // xref_offset receives the offset of "xref".
  static void write_xref(DataStreamOutput &out, std::uint32_t &xref_offset, const ObjOffsetSet &offset_set);
  // The same from offsets already rising, without a set's node per record.
  static void write_xref_rising(DataStreamOutput &out, std::uint32_t &xref_offset,
                                const std::vector<std::uint32_t> &offset_arr);
  // An empty format version gets no "/Version" line.
  static void write_trailer(DataStreamOutput &out, std::int64_t root_ref, std::int64_t rev_id,
                            const std::string &format_version, const UserNameIdMap &user_map);
  static void write_start_xref(DataStreamOutput &out, std::uint32_t xref_offset);

  // Bare values, no separator.
  static void write_bool(DataStreamOutput &out, bool val);
  static void write_int64(DataStreamOutput &out, std::int64_t val);
  // Non-finite values in the exact form, as write_member_float64.
  static void write_float64(DataStreamOutput &out, double val);
  static void write_float64x(DataStreamOutput &out, double val);
  static void write_ref(DataStreamOutput &out, std::int64_t ref);

  // The filter name that undoes an encoder ("/Base64Decode" …), or null.
  static const char *get_filter_name(Codec::Encoder encoder);

protected:
  DocumentFormatter() = default;
};

} // namespace kiv::vorl
