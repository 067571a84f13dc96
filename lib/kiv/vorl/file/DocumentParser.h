#pragma once

#include "kiv/vorl/object/Codec.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv::vorl {

class BinaryKey;
class DataStreamInput;
class EnumDescriptionMaster;

// Random access to the records of a document text: init checks the header,
// the end mark, the cross-reference table and the trailer and maps each
// reference to its record; an Object cursor then reads one record's members
// in file order. Every operation returns 0 or the first error; nothing is
// logged here (the walker logs). The stream is not owned.
class DocumentParser {
public:
  using UserNameIdMap = std::map<std::string, int>;
  using RefPosMap = std::map<std::int64_t, std::uint32_t>;
  using EncoderArr = Codec::EncoderArr;

  // A cursor on one record. Each read starts at the cursor's own position and
  // stores the new one when it succeeds, so a walker may read a sub-record in
  // the middle of its owner and go on with the owner afterwards.
  class Object {
  public:
    enum Type : int {
      Type_VOID = 0,
      Type_OBJECT = 1, // "/Object", or "/Ref" as an element kind
      Type_BOOL = 2,
      Type_INT64 = 3,
      Type_ENUM = 4,
      Type_FLOAT64 = 5,
      Type_BLOB = 6,
      Type_CUE = 7,
      Type_ARRAY = 8,
      Type_COLLECTION = 9,
      Type_OBJECT_REF = 10,
      Type_BINARY_KEY = 11, // expectation only: an array key or "]"
      Type_REF = 12,        // expectation only: a reference or ")"
    };

    Object() = default;
    virtual ~Object() = default;

    // The kind a member whose declared class id is class_id has in the text
    // (Type_VOID for none).
    static Type declared_type(int class_id);

    DocumentParser *get_document_parser() const { return _dp_ptr; }
    Type get_type() const { return _cur_type; }
    Type get_sub_type() const { return _cur_sub_type; }

    int read_class_name(std::string &name);
    // Err_DOC_NO_MORE_ATTRIBUTES at ">>" (the normal end of the record).
    int read_attribute_name(std::string &name);
    // The same names seen in place in the text, without a copy; valid while
    // the text is.
    int read_class_name(std::string_view &name);
    int read_attribute_name(std::string_view &name);
    int read_type(Type &type);
    int read_sub_enum_name(std::string &name);
    // The element kind and the opening bracket of a container.
    int read_sub_type(Type &sub_type);
    // Err_DOC_ITERATION_NO_MORE_ITEMS at "]".
    int read_binary_key(BinaryKey &key);
    // Err_DOC_ITERATION_NO_MORE_ITEMS at ")" in a collection.
    int read_ref(std::int64_t &ref);
    // data_ptr points into the text (inline data only); ref is the stream
    // record's reference (not inline).
    int read_blob(bool &inline_flag, bool &empty_flag, std::int64_t &ref, EncoderArr &encoder_arr,
                  const std::uint8_t *&data_ptr, std::uint32_t &len);
    int read_bool(bool &val);
    int read_int64(std::int64_t &val);
    int read_float64(double &val);
    int read_enum(std::int64_t &val, const EnumDescriptionMaster &desc);
    int read_enum(std::string &name);

  private:
    friend class DocumentParser;
    // Moves the stream to the cursor; false when the cursor is not placed.
    bool enter();
    // The expectation after a value: a new member, or the next element.
    void after_value();
    // The "/Value" of a member, or nothing for an element.
    int begin_value(Type expected);

    DocumentParser *_dp_ptr = nullptr;
    DataStreamInput *_ds_ptr = nullptr;
    std::uint32_t _pos = 0xFFFFFFFFu;
    Type _cur_type = Type_VOID;
    Type _cur_sub_type = Type_VOID;
    Type _expected_type = Type_VOID;
  };

  explicit DocumentParser(DataStreamInput &ds) : _ds(ds) {}
  virtual ~DocumentParser() = default;
  DocumentParser(const DocumentParser &) = delete;
  DocumentParser &operator=(const DocumentParser &) = delete;

  int init();
  std::int64_t get_root_ref() const { return _root_ref; }
  std::int64_t get_rev_id() const { return _rev_id; }
  // As written (escapes not undone).
  const std::string &get_format_version() const { return _format_version; }
  const UserNameIdMap &get_user_name_id_map() const { return _user_name_id_map; }
  // Built on first call; the parser itself looks references up in a flat
  // table.
  const RefPosMap &get_ref_pos_map() const;
  // Records in the table, and the place of ref's record among them (0 to
  // get_nbr_records() - 1, in reference order), or -1 when ref has none:
  // walkers mark what they visited in a flat array.
  std::uint32_t get_nbr_records() const { return static_cast<std::uint32_t>(_ref_pos_arr.size()); }
  std::int64_t get_record_index(std::int64_t ref) const;

  // Places obj after "obj <<" of the record of ref.
  int seek_object(Object &obj, std::int64_t ref);
  // The decoded data of the stream record of ref; the stream position is
  // kept.
  int read_blob(std::vector<std::uint8_t> &data, std::int64_t ref);
  // The encoded bytes and the encoder list, not decoded.
  int read_blob(std::vector<std::uint8_t> &data, EncoderArr &encoder_arr, std::int64_t ref);
  // "/Length n /Filter [ ... ]"; the encoder list ends in encoding order.
  int read_blob_properties(std::uint32_t &len, EncoderArr &encoder_arr, bool inline_flag);

  void print() const;

private:
  // Reference and record offset, sorted by reference, one entry per reference.
  using RefPosArr = std::vector<std::pair<std::int64_t, std::uint32_t>>;

  int read_frame();
  // Sorts the table entries read so far; a repeated reference keeps its
  // later offset.
  void settle_ref_pos_arr();
  // The table entry of ref, or null.
  const std::pair<std::int64_t, std::uint32_t> *find_entry(std::int64_t ref) const;
  int read_blob_raw(const std::uint8_t *&ptr, std::uint32_t &len, EncoderArr &encoder_arr, std::int64_t ref);

  DataStreamInput &_ds;
  std::int64_t _root_ref = 0;
  std::int64_t _rev_id = -1;
  std::string _format_version;
  UserNameIdMap _user_name_id_map;
  RefPosArr _ref_pos_arr;
  // The entry found last: walkers look the same reference up several times
  // in a row.
  mutable const std::pair<std::int64_t, std::uint32_t> *_last_entry_ptr = nullptr;
  mutable RefPosMap _ref_pos_map;
  mutable bool _ref_pos_map_flag = false;
};

} // namespace kiv::vorl
