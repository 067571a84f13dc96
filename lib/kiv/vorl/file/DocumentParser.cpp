#include "kiv/vorl/file/DocumentParser.h"

#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/object/EnumDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/UserName.h"

#include <algorithm>
#include <cstring>

namespace kiv::vorl {

namespace {

// Bytes of the next record fetched ahead (a few cache lines).
constexpr std::uint32_t PREFETCH_LEN = 256;

// Skips white space; running out is left to the next read to report.
void skip(DataStreamInput &ds) { (void)ds.find_first_not_of_ws(); }

// A token seen in place: no copy is made to compare it.
struct Token {
  const std::uint8_t *_ptr = nullptr;
  std::uint32_t _len = 0;

  template <std::size_t N> bool is(const char (&lit)[N]) const {
    if (_len != N - 1) {
      return false;
    }
    // Short literals: an unrolled comparison, no library call.
    for (std::size_t i = 0; i < N - 1; ++i) {
      if (_ptr[i] != static_cast<std::uint8_t>(lit[i])) {
        return false;
      }
    }
    return true;
  }
  std::string_view view() const { return {reinterpret_cast<const char *>(_ptr), _len}; }
};

int read_token(DataStreamInput &ds, Token &tok) {
  skip(ds);
  return ds.read_token(tok._ptr, tok._len);
}

int read_word(DataStreamInput &ds, std::string &word) {
  Token tok;
  const int rc = read_token(ds, tok);
  if (rc == 0) {
    word.assign(reinterpret_cast<const char *>(tok._ptr), tok._len);
  }
  return rc;
}

// The next token must be exactly txt_0 (passed when it is).
int require(DataStreamInput &ds, const char *txt_0) {
  skip(ds);
  return ds.require_keyword(txt_0);
}

// Whether the next token is exactly txt_0 (passed when it is).
bool next_is(DataStreamInput &ds, const char *txt_0) { return require(ds, txt_0) == 0; }

int filter_encoder(const Token &name, Codec::Encoder &encoder) {
  if (name.is("/Base64Decode")) {
    encoder = Codec::Encoder_BASE64;
  } else if (name.is("/FlateDecode")) {
    encoder = Codec::Encoder_DEFLATE;
  } else if (name.is("/EscapedAsciiDecode")) {
    encoder = Codec::Encoder_ESCAPED_ASCII;
  } else if (name.is("/HexadecimalDecode")) {
    encoder = Codec::Encoder_HEXADECIMAL;
  } else {
    return Err_CODEC_UNKNOWN;
  }
  return 0;
}

} // namespace

// --- DocumentParser ------------------------------------------------------

int DocumentParser::init() {
  _root_ref = 0;
  _rev_id = 0;
  _format_version.clear();
  _user_name_id_map.clear();
  _ref_pos_arr.clear();
  _last_entry_ptr = nullptr;
  _ref_pos_map.clear();
  _ref_pos_map_flag = false;
  const int rc = read_frame();
  settle_ref_pos_arr();
  return rc;
}

void DocumentParser::settle_ref_pos_arr() {
  _last_entry_ptr = nullptr;
  const auto by_ref = [](const auto &a, const auto &b) { return a.first < b.first; };
  // The writer lists records in ascending reference order: usually nothing
  // to do.
  const bool strict_flag = std::adjacent_find(_ref_pos_arr.begin(), _ref_pos_arr.end(), [](const auto &a, const auto &b) {
                             return a.first >= b.first;
                           }) == _ref_pos_arr.end();
  if (strict_flag) {
    return;
  }
  std::stable_sort(_ref_pos_arr.begin(), _ref_pos_arr.end(), by_ref);
  // Of equal references the last in table order wins.
  RefPosArr unique;
  unique.reserve(_ref_pos_arr.size());
  for (const auto &entry : _ref_pos_arr) {
    if (!unique.empty() && unique.back().first == entry.first) {
      unique.back().second = entry.second;
    } else {
      unique.push_back(entry);
    }
  }
  _ref_pos_arr.swap(unique);
}

const std::pair<std::int64_t, std::uint32_t> *DocumentParser::find_entry(std::int64_t ref) const {
  if (_last_entry_ptr != nullptr) {
    if (_last_entry_ptr->first == ref) {
      return _last_entry_ptr;
    }
    // Walks mostly go from one record to the next in reference order.
    if (_last_entry_ptr + 1 < _ref_pos_arr.data() + _ref_pos_arr.size() && _last_entry_ptr[1].first == ref) {
      return ++_last_entry_ptr;
    }
  }
  const auto it = std::lower_bound(_ref_pos_arr.begin(), _ref_pos_arr.end(), ref,
                                   [](const auto &entry, std::int64_t r) { return entry.first < r; });
  if (it == _ref_pos_arr.end() || it->first != ref) {
    return nullptr;
  }
  _last_entry_ptr = &*it;
  return _last_entry_ptr;
}

std::int64_t DocumentParser::get_record_index(std::int64_t ref) const {
  const auto *entry_ptr = find_entry(ref);
  return entry_ptr == nullptr ? -1 : entry_ptr - _ref_pos_arr.data();
}

const DocumentParser::RefPosMap &DocumentParser::get_ref_pos_map() const {
  if (!_ref_pos_map_flag) {
    _ref_pos_map.clear();
    for (const auto &entry : _ref_pos_arr) {
      _ref_pos_map.emplace_hint(_ref_pos_map.end(), entry.first, entry.second);
    }
    _ref_pos_map_flag = true;
  }
  return _ref_pos_map;
}

int DocumentParser::read_frame() {
  DataStreamInput &ds = _ds;
  int rc = ds.seek_beg(0);
  bool equal_flag = false;
  rc = ds.is_equal(equal_flag, "%KTF-1.0");
  if (rc != 0) {
    return rc;
  }
  if (!equal_flag) {
    return Err_DOC_BAD_HEADER;
  }
  (void)ds.seek_end(0);
  if ((rc = ds.rseek("%%EOF")) != 0) {
    return rc;
  }
  if (static_cast<std::uint64_t>(ds.tell()) + 5 != ds.size()) {
    return Err_DOC_BAD_EOF;
  }
  if ((rc = ds.rseek("startxref")) != 0 || (rc = ds.advance("startxref")) != 0) {
    return rc;
  }
  skip(ds);
  std::uint32_t xref_pos = 0;
  if ((rc = ds.read(xref_pos)) != 0 || (rc = ds.seek_beg(xref_pos)) != 0 || (rc = ds.require_keyword("xref")) != 0) {
    return rc;
  }
  skip(ds);
  std::uint32_t count = 0;
  if ((rc = ds.read(count)) != 0) {
    return rc;
  }
  skip(ds);
  // A written entry takes 11 bytes: whatever the count says, the
  // reservation stays within what the text can hold.
  _ref_pos_arr.reserve(std::min<std::uint32_t>(count, (ds.size() - ds.tell()) / 11 + 1));
  // The offsets first (each entry takes bytes of the text, so a lying count
  // runs out of text), then the reference at the start of each record, so
  // that records can be fetched from memory ahead of their reading. Errors
  // come in the order of a single pass: a record's before a later entry's.
  int table_rc = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t off = 0;
    if ((table_rc = ds.read(off)) != 0) {
      break;
    }
    skip(ds);
    _ref_pos_arr.emplace_back(0, off);
  }
  const std::uint32_t table_end = ds.tell();
  constexpr std::size_t AHEAD = 8;
  for (std::size_t i = 0; i < _ref_pos_arr.size(); ++i) {
    if (i + AHEAD < _ref_pos_arr.size() && _ref_pos_arr[i + AHEAD].second < ds.size()) {
      __builtin_prefetch(ds.data() + _ref_pos_arr[i + AHEAD].second);
    }
    std::int64_t ref = 0;
    if ((rc = ds.seek_beg(_ref_pos_arr[i].second)) != 0 || (rc = ds.read(ref)) != 0 ||
        (rc = ref == 0 ? Err_DOC_BAD_REFERENCE : 0) != 0) {
      _ref_pos_arr.resize(i);
      return rc;
    }
    _ref_pos_arr[i].first = ref;
  }
  if (table_rc != 0) {
    return table_rc;
  }
  // Back after the table (also when that is the very end of the text).
  (void)ds.seek_end(ds.size() - table_end);
  if ((rc = ds.require_keyword("trailer")) != 0) {
    return rc;
  }
  if ((rc = require(ds, "<<")) != 0) {
    return rc;
  }
  if ((rc = require(ds, "/Root")) != 0) {
    return rc;
  }
  skip(ds);
  std::int64_t root_ref = 0;
  if ((rc = ds.read(root_ref)) != 0) {
    return rc;
  }
  if (root_ref == 0) {
    return Err_DOC_BAD_REFERENCE;
  }
  settle_ref_pos_arr();
  if (find_entry(root_ref) == nullptr) {
    return Err_DOC_OBJECT_MISSING;
  }
  _root_ref = root_ref;
  std::string word;
  if ((rc = read_word(ds, word)) != 0) {
    return rc;
  }
  if (word == "/Revision") {
    skip(ds);
    std::int64_t rev = 0;
    if ((rc = ds.read(rev)) != 0) {
      return rc;
    }
    if (rev <= 0) {
      return Err_DOC_BAD_REVISION;
    }
    _rev_id = rev;
    if ((rc = read_word(ds, word)) != 0) {
      return rc;
    }
  }
  if (word == "/Version") {
    if ((rc = read_word(ds, _format_version)) != 0 || (rc = read_word(ds, word)) != 0) {
      return rc;
    }
  }
  while (word == "/User") {
    std::string name;
    if ((rc = read_word(ds, name)) != 0) {
      return rc;
    }
    // A name the writer would refuse makes a replica that no longer writes.
    if (!is_valid_user_name(name)) {
      return Err_DOC_BAD_USER_ID;
    }
    if ((rc = require(ds, "/Id")) != 0) {
      return rc;
    }
    skip(ds);
    std::int64_t id = 0;
    if ((rc = ds.read(id)) != 0) {
      return rc;
    }
    if (id < 1 || id > 4094) {
      return Err_DOC_BAD_USER_ID;
    }
    // One id names one user: two names for it would give both users' work
    // to whichever the user manager keeps.
    for (const auto &[other_name, other_id] : _user_name_id_map) {
      if (other_id == id && other_name != name) {
        return Err_DOC_BAD_USER_ID;
      }
    }
    _user_name_id_map[name] = static_cast<int>(id);
    if ((rc = read_word(ds, word)) != 0) {
      return rc;
    }
  }
  if (word != ">>") {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  return require(ds, "startxref");
}

int DocumentParser::seek_object(Object &obj, std::int64_t ref) {
  const auto *entry_ptr = find_entry(ref);
  if (entry_ptr == nullptr) {
    return Err_DOC_OBJECT_MISSING;
  }
  // Walks mostly go from one record to the next in reference order: the next
  // one is fetched from memory while this one is read.
  if (entry_ptr + 1 < _ref_pos_arr.data() + _ref_pos_arr.size() && entry_ptr[1].second < _ds.size()) {
    const std::uint8_t *next_ptr = _ds.data() + entry_ptr[1].second;
    const std::uint32_t next_len = _ds.size() - entry_ptr[1].second;
    for (std::uint32_t off = 0; off < next_len && off < PREFETCH_LEN; off += 64) {
      __builtin_prefetch(next_ptr + off);
    }
  }
  int rc = _ds.seek_beg(entry_ptr->second);
  if (rc != 0) {
    return rc;
  }
  std::int64_t num = 0;
  if ((rc = _ds.read(num)) != 0) {
    return rc;
  }
  if (num != ref) {
    return Err_DOC_BAD_REFERENCE;
  }
  if ((rc = require(_ds, "obj")) != 0) {
    return rc;
  }
  if ((rc = require(_ds, "<<")) != 0) {
    return rc;
  }
  skip(_ds);
  obj._dp_ptr = this;
  obj._ds_ptr = &_ds;
  obj._pos = _ds.tell();
  obj._cur_type = Object::Type_VOID;
  obj._cur_sub_type = Object::Type_VOID;
  obj._expected_type = Object::Type_VOID;
  return 0;
}

int DocumentParser::read_blob_properties(std::uint32_t &len, EncoderArr &encoder_arr, bool inline_flag) {
  len = 0;
  encoder_arr.clear();
  DataStreamInput &ds = _ds;
  int rc = 0;
  if ((rc = require(ds, "/Length")) != 0) {
    return rc;
  }
  skip(ds);
  if ((rc = ds.read(len)) != 0) {
    return rc;
  }
  if ((rc = require(ds, "/Filter")) != 0) {
    return rc;
  }
  if ((rc = require(ds, "[")) != 0) {
    return rc;
  }
  skip(ds);
  for (;;) {
    Token word;
    if ((rc = ds.read_token(word._ptr, word._len)) != 0) {
      return rc;
    }
    if (word.is("]")) {
      break;
    }
    Codec::Encoder encoder{};
    if ((rc = filter_encoder(word, encoder)) != 0) {
      return rc;
    }
    encoder_arr.insert(encoder_arr.begin(), encoder);
    skip(ds);
  }
  if (inline_flag) {
    return ds.require_char(' ');
  }
  skip(ds);
  return 0;
}

int DocumentParser::read_blob_raw(const std::uint8_t *&ptr, std::uint32_t &len, EncoderArr &encoder_arr,
                                  std::int64_t ref) {
  const auto *entry_ptr = find_entry(ref);
  if (entry_ptr == nullptr) {
    return Err_DOC_OBJECT_MISSING;
  }
  DataStreamInput &ds = _ds;
  int rc = ds.seek_beg(entry_ptr->second);
  std::int64_t num = 0;
  if (rc != 0 || (rc = ds.read(num)) != 0) {
    return rc;
  }
  for (const char *kw_0 : {"obj", "<<", "/Blob"}) {
    if ((rc = require(ds, kw_0)) != 0) {
      return rc;
    }
  }
  if ((rc = read_blob_properties(len, encoder_arr, false)) != 0) {
    return rc;
  }
  if ((rc = ds.require_keyword(">>")) != 0) {
    return rc;
  }
  if ((rc = require(ds, "stream")) != 0 || (rc = ds.require_char('\n')) != 0 ||
      (rc = ds.read_bytes(ptr, len)) != 0) {
    return rc;
  }
  if ((rc = require(ds, "endstream")) != 0) {
    return rc;
  }
  return require(ds, "endobj");
}

int DocumentParser::read_blob(std::vector<std::uint8_t> &data, EncoderArr &encoder_arr, std::int64_t ref) {
  data.clear();
  const std::uint32_t back = _ds.tell();
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  const int rc = read_blob_raw(ptr, len, encoder_arr, ref);
  if (rc == 0) {
    data.assign(ptr, ptr + len);
  }
  (void)_ds.seek_beg(back);
  return rc;
}

int DocumentParser::read_blob(std::vector<std::uint8_t> &data, std::int64_t ref) {
  data.clear();
  const std::uint32_t back = _ds.tell();
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  EncoderArr encoder_arr;
  int rc = read_blob_raw(ptr, len, encoder_arr, ref);
  if (rc == 0 && len != 0) {
    if (encoder_arr.empty()) {
      data.assign(ptr, ptr + len);
    } else {
      rc = Codec::decode(data, ptr, len, encoder_arr);
    }
  }
  (void)_ds.seek_beg(back);
  return rc;
}

void DocumentParser::print() const { _ds.print(); }

// --- DocumentParser::Object -----------------------------------------------

DocumentParser::Object::Type DocumentParser::Object::declared_type(int class_id) {
  switch (class_id) {
  case ClassDescManager::BasicTypeId_BOOL:
    return Type_BOOL;
  case ClassDescManager::BasicTypeId_INT64:
    return Type_INT64;
  case ClassDescManager::BasicTypeId_ENUM:
    return Type_ENUM;
  case ClassDescManager::BasicTypeId_FLOAT64:
    return Type_FLOAT64;
  case ClassDescManager::BasicTypeId_BLOB:
    return Type_BLOB;
  case ClassDescManager::BasicTypeId_ARRAY:
    return Type_ARRAY;
  case ClassDescManager::BasicTypeId_COLLECTION:
    return Type_COLLECTION;
  case ClassDescManager::BasicTypeId_OBJECT_REF:
    return Type_OBJECT_REF;
  case ClassDescManager::BasicTypeId_CUE:
    return Type_CUE;
  default:
    return class_id >= ClassDescManager::NBR_BasicTypeId_TOTAL ? Type_OBJECT : Type_VOID;
  }
}

bool DocumentParser::Object::enter() {
  if (_ds_ptr == nullptr) {
    return false;
  }
  (void)_ds_ptr->seek_beg(_pos);
  return true;
}

int DocumentParser::Object::read_class_name(std::string &name) {
  std::string_view view;
  const int rc = read_class_name(view);
  if (rc == 0) {
    name.assign(view);
  }
  return rc;
}

int DocumentParser::Object::read_class_name(std::string_view &name) {
  if (!enter()) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  int rc = require(ds, "/ClassName");
  Token word;
  if (rc != 0 || (rc = read_token(ds, word)) != 0) {
    return rc;
  }
  name = word.view();
  _pos = ds.tell();
  return 0;
}

int DocumentParser::Object::read_attribute_name(std::string &name) {
  std::string_view view;
  const int rc = read_attribute_name(view);
  if (rc == 0) {
    name.assign(view);
  }
  return rc;
}

int DocumentParser::Object::read_attribute_name(std::string_view &name) {
  if (!enter() || _expected_type != Type_VOID) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  Token word;
  int rc = 0;
  // The usual case is matched in place, without scanning for the token's end.
  if (!next_is(ds, "/AttributeName")) {
    if ((rc = read_token(ds, word)) != 0) {
      return rc;
    }
    if (word.is(">>")) {
      _pos = ds.tell();
      return Err_DOC_NO_MORE_ATTRIBUTES;
    }
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  if ((rc = read_token(ds, word)) != 0) {
    return rc;
  }
  name = word.view();
  _cur_type = Type_VOID;
  _cur_sub_type = Type_VOID;
  _pos = ds.tell();
  return 0;
}

int DocumentParser::Object::read_type(Type &type) {
  if (!enter() || _expected_type != Type_VOID) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  int rc = require(ds, "/Type");
  if (rc != 0) {
    return rc;
  }
  static constexpr struct {
    const char *_name_0;
    Type _type;
    Type _expected;
  } kinds[] = {
      {"/Object", Type_OBJECT, Type_REF},     {"/Bool", Type_BOOL, Type_BOOL},
      {"/Int64", Type_INT64, Type_INT64},     {"/Enum", Type_ENUM, Type_ENUM},
      {"/Float64", Type_FLOAT64, Type_FLOAT64}, {"/Blob", Type_BLOB, Type_VOID},
      {"/Cue", Type_CUE, Type_VOID},          {"/Array", Type_ARRAY, Type_VOID},
      {"/Collection", Type_COLLECTION, Type_VOID}, {"/ObjectRef", Type_OBJECT_REF, Type_REF},
  };
  skip(ds);
  // Matched in place: the letter after "/" picks the one or two candidates.
  const std::uint8_t *p = ds.data() + ds.tell();
  if (ds.size() - ds.tell() >= 2 && p[0] == '/') {
    for (const auto &k : kinds) {
      if (static_cast<std::uint8_t>(k._name_0[1]) == p[1] && ds.require_keyword(k._name_0) == 0) {
        _cur_type = k._type;
        _cur_sub_type = Type_VOID;
        _expected_type = k._expected;
        type = k._type;
        _pos = ds.tell();
        return 0;
      }
    }
  }
  Token word;
  if ((rc = read_token(ds, word)) != 0) {
    return rc;
  }
  return Err_DOC_UNEXPECTED_KEYWORD;
}

int DocumentParser::Object::read_sub_enum_name(std::string &name) {
  if (!enter() || _cur_type != Type_ENUM) {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  const int rc = read_word(*_ds_ptr, name);
  if (rc == 0) {
    _pos = _ds_ptr->tell();
  }
  return rc;
}

int DocumentParser::Object::read_sub_type(Type &sub_type) {
  if (!enter() || (_cur_type != Type_ARRAY && _cur_type != Type_COLLECTION)) {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  DataStreamInput &ds = *_ds_ptr;
  Token word;
  int rc = read_token(ds, word);
  if (rc != 0) {
    return rc;
  }
  Type t = Type_VOID;
  if (word.is("/Ref")) {
    t = Type_OBJECT;
  } else if (word.is("/Bool")) {
    t = Type_BOOL;
  } else if (word.is("/Int64")) {
    t = Type_INT64;
  } else if (word.is("/Enum")) {
    t = Type_ENUM;
  } else if (word.is("/Float64")) {
    t = Type_FLOAT64;
  } else {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  const bool array_flag = _cur_type == Type_ARRAY;
  if ((rc = require(ds, array_flag ? "[" : "(")) != 0) {
    return rc;
  }
  _cur_sub_type = t;
  _expected_type = array_flag ? Type_BINARY_KEY : Type_REF;
  sub_type = t;
  _pos = ds.tell();
  return 0;
}

int DocumentParser::Object::read_binary_key(BinaryKey &key) {
  if (!enter() || _cur_type != Type_ARRAY || _expected_type != Type_BINARY_KEY) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  if (next_is(ds, "]")) {
    _expected_type = Type_VOID;
    _pos = ds.tell();
    return Err_DOC_ITERATION_NO_MORE_ITEMS;
  }
  const int rc = ds.read(key);
  if (rc != 0) {
    return rc;
  }
  _expected_type = Type_REF;
  _pos = ds.tell();
  return 0;
}

int DocumentParser::Object::read_ref(std::int64_t &ref) {
  if (!enter() || _expected_type != Type_REF) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  int rc = 0;
  Type next = Type_VOID;
  switch (_cur_type) {
  case Type_OBJECT:
  case Type_OBJECT_REF:
    if ((rc = require(ds, "/Ref")) != 0) {
      return rc;
    }
    next = Type_VOID;
    break;
  case Type_ARRAY:
    next = _cur_sub_type == Type_OBJECT ? Type_BINARY_KEY : _cur_sub_type;
    break;
  case Type_COLLECTION:
    if (next_is(ds, ")")) {
      _expected_type = Type_VOID;
      _pos = ds.tell();
      return Err_DOC_ITERATION_NO_MORE_ITEMS;
    }
    next = _cur_sub_type == Type_OBJECT ? Type_REF : _cur_sub_type;
    break;
  default:
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  skip(ds);
  if ((rc = ds.read(ref)) != 0) {
    return rc;
  }
  _expected_type = next;
  _pos = ds.tell();
  return 0;
}

int DocumentParser::Object::begin_value(Type expected) {
  if (!enter() || _expected_type != expected) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  if (_cur_type == expected) {
    return require(*_ds_ptr, "/Value");
  }
  if (_cur_type == Type_ARRAY || _cur_type == Type_COLLECTION) {
    return 0;
  }
  return Err_DOC_INTERNAL_SYSTEM_ERROR;
}

void DocumentParser::Object::after_value() {
  if (_cur_type == Type_ARRAY) {
    _expected_type = Type_BINARY_KEY;
  } else if (_cur_type == Type_COLLECTION) {
    _expected_type = Type_REF;
  } else {
    _expected_type = Type_VOID;
  }
  _pos = _ds_ptr->tell();
}

int DocumentParser::Object::read_bool(bool &val) {
  int rc = begin_value(Type_BOOL);
  Token word;
  if (rc != 0 || (rc = read_token(*_ds_ptr, word)) != 0) {
    return rc;
  }
  if (word.is("/true")) {
    val = true;
  } else if (word.is("/false")) {
    val = false;
  } else {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  after_value();
  return 0;
}

int DocumentParser::Object::read_int64(std::int64_t &val) {
  int rc = begin_value(Type_INT64);
  if (rc != 0) {
    return rc;
  }
  skip(*_ds_ptr);
  if ((rc = _ds_ptr->read(val)) != 0) {
    return rc;
  }
  after_value();
  return 0;
}

int DocumentParser::Object::read_float64(double &val) {
  int rc = begin_value(Type_FLOAT64);
  if (rc != 0) {
    return rc;
  }
  skip(*_ds_ptr);
  if ((rc = _ds_ptr->read(val)) != 0) {
    return rc;
  }
  after_value();
  return 0;
}

int DocumentParser::Object::read_enum(std::string &name) {
  if (!enter() || _cur_type != Type_ENUM || _expected_type != Type_ENUM) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  int rc = require(ds, "/Value");
  if (rc != 0 || (rc = read_word(ds, name)) != 0) {
    return rc;
  }
  after_value();
  return 0;
}

int DocumentParser::Object::read_enum(std::int64_t &val, const EnumDescriptionMaster &desc) {
  std::string name;
  const int rc = read_enum(name);
  if (rc != 0) {
    return rc;
  }
  return desc.get_value_for_name(val, name);
}

int DocumentParser::Object::read_blob(bool &inline_flag, bool &empty_flag, std::int64_t &ref,
                                      EncoderArr &encoder_arr, const std::uint8_t *&data_ptr, std::uint32_t &len) {
  inline_flag = false;
  empty_flag = false;
  ref = 0;
  encoder_arr.clear();
  data_ptr = nullptr;
  len = 0;
  if (!enter() || _cur_type != Type_BLOB || _expected_type != Type_VOID) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  DataStreamInput &ds = *_ds_ptr;
  Token word;
  int rc = read_token(ds, word);
  if (rc != 0) {
    return rc;
  }
  if (word.is("/Inline")) {
    inline_flag = true;
    if ((rc = read_token(ds, word)) != 0) {
      return rc;
    }
  }
  if (word.is("/Empty")) {
    empty_flag = true;
  } else if (word.is("/Ref") && !inline_flag) {
    skip(ds);
    if ((rc = ds.read(ref)) != 0) {
      return rc;
    }
  } else if (word.is("/Length") && inline_flag) {
    (void)ds.seek_beg(ds.tell() - word._len);
    if ((rc = _dp_ptr->read_blob_properties(len, encoder_arr, true)) != 0 ||
        (rc = ds.read_bytes(data_ptr, len)) != 0) {
      return rc;
    }
  } else {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  skip(ds);
  _pos = ds.tell();
  return 0;
}

} // namespace kiv::vorl
