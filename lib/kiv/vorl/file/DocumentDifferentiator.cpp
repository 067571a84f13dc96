#include "kiv/vorl/file/DocumentDifferentiator.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/tx/InstructionLayout.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <unordered_map>

namespace kiv::vorl {

namespace {

using Obj = DocumentParser::Object;
using Type = DocumentParser::Object::Type;

// The first member of that name, as the class description's own look-up
// finds it, compared with the name in the text in place.
const ClassDescriptionMaster::VarInfo *find_member(const ClassDescriptionMaster &cdm, std::string_view name) {
  for (const ClassDescriptionMaster::VarInfo &vi : cdm.get_var_info_arr()) {
    if (vi._name_0 != nullptr && std::string_view(vi._name_0) == name) {
      return &vi;
    }
  }
  return nullptr;
}

// References come from the text: member offsets are added without overflow.
std::int64_t add_ref(std::int64_t ref, std::int64_t off) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ref) + static_cast<std::uint64_t>(off));
}

// Big-endian reads inside the reader's own transaction; false past its end.
bool peek_s64(const MachineCode::Buffer &buf, std::uint64_t pos, std::int64_t &val) {
  if (pos + 8 > buf.size()) {
    return false;
  }
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) {
    v = (v << 8) | buf[pos + i];
  }
  val = static_cast<std::int64_t>(v);
  return true;
}

bool peek_u32(const MachineCode::Buffer &buf, std::uint64_t pos, std::uint32_t &val) {
  if (pos + 4 > buf.size()) {
    return false;
  }
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    v = (v << 8) | buf[pos + i];
  }
  val = v;
  return true;
}

// The element and class of the insert instruction at pos; false for any
// other instruction.
bool read_insert(const MachineCode::Buffer &buf, std::uint32_t pos, std::int64_t &elem_ref, std::uint32_t &class_id) {
  namespace ins = instruction;
  const std::uint8_t op = buf[pos];
  std::uint64_t p = static_cast<std::uint64_t>(pos) + ins::at_after_ref; // past the container's reference
  if (op == ins::op_array_insert) {
    std::uint32_t key_len = 0;
    if (!peek_u32(buf, p, key_len)) {
      return false;
    }
    p += ins::count_size + static_cast<std::uint64_t>(key_len);
  } else if (op != ins::op_collection_insert) {
    return false;
  }
  return peek_s64(buf, p, elem_ref) && peek_u32(buf, p + ins::ref_size, class_id);
}

// A set of a value element when the values differ; floats compare as
// numbers, so that 0 and -0 (which the machine takes as one value) build
// nothing.
void build_value_set(MachineCode::Buffer &buf, bool float_flag, std::int64_t ref, std::int64_t old_bits,
                     std::int64_t new_bits) {
  if (float_flag) {
    const double old_val = std::bit_cast<double>(old_bits);
    const double new_val = std::bit_cast<double>(new_bits);
    if (old_val != new_val) {
      MachineCode::build_float64_set(buf, ref, old_val, new_val);
    }
  } else if (old_bits != new_bits) {
    MachineCode::build_int64_set(buf, ref, old_bits, new_bits);
  }
}

} // namespace

// --- Elements ------------------------------------------------------------------

double DocumentDifferentiator::ContainerObjectInfo::get_val_f64() const { return std::bit_cast<double>(_val_i64); }

bool DocumentDifferentiator::ContainerObjectInfo::is_equal(const ContainerObjectInfo &other) const {
  return _array_flag ? _key == other._key : _ref == other._ref;
}

bool DocumentDifferentiator::ContainerObjectInfo::is_less(const ContainerObjectInfo &other) const {
  return _array_flag ? _key < other._key : _ref < other._ref;
}

// --- Actors ----------------------------------------------------------------------

// What to build for one container's elements; one kind per container and
// element kind. Array actors move with array instructions, collection actors
// with collection instructions.
class DocumentDifferentiator::Actor {
public:
  Actor(DocumentDifferentiator &dd, std::int64_t ref, bool array_flag, int depth)
      : _dd(dd), _ref(ref), _array_flag(array_flag), _depth(depth) {}
  virtual ~Actor() = default;

  int differentiate_same_ref(const ContainerObjectInfo &s, const ContainerObjectInfo &d) {
    return do_differentiate_same_ref(s, d);
  }
  // Inside this container: only arrays move there.
  int ref_moved(const ContainerObjectInfo &s, const ContainerObjectInfo &d) {
    if (!_array_flag) {
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    MachineCode::build_array_move(_dd.sink(), _ref, s._key, _ref, d._key);
    return 0;
  }
  int ref_inserted(const ContainerObjectInfo &d) { return do_ref_inserted(d); }
  int ref_erased(const ContainerObjectInfo &s) { return do_ref_erased(s); }
  int ref_moved_accross(const ContainerObjectInfo &s) { return do_ref_moved_accross(s); }

protected:
  virtual int do_differentiate_same_ref(const ContainerObjectInfo &s, const ContainerObjectInfo &d) = 0;
  virtual int do_ref_inserted(const ContainerObjectInfo &d) = 0;
  virtual int do_ref_erased(const ContainerObjectInfo &s) = 0;
  virtual int do_ref_moved_accross(const ContainerObjectInfo &s) = 0;

  DocumentDifferentiator &_dd;
  const std::int64_t _ref; // the container member
  const bool _array_flag;
  const int _depth;
};

// Int64 and float64 elements: the value travels with the element.
class DocumentDifferentiator::ActorValue : public Actor {
public:
  ActorValue(DocumentDifferentiator &dd, std::int64_t ref, bool array_flag, bool float_flag, int depth)
      : Actor(dd, ref, array_flag, depth), _float_flag(float_flag) {}

protected:
  int do_differentiate_same_ref(const ContainerObjectInfo &s, const ContainerObjectInfo &d) override {
    set_value(s._ref, s._val_i64, d._val_i64);
    return 0;
  }
  int do_ref_inserted(const ContainerObjectInfo &d) override {
    const std::uint32_t type = element_type();
    if (_array_flag) {
      MachineCode::build_array_insert(_dd.sink(), _ref, d._key, d._ref, type);
    } else {
      MachineCode::build_collection_insert(_dd.sink(), _ref, d._ref, type);
    }
    set_value(d._ref, 0, d._val_i64);
    return 0;
  }
  int do_ref_erased(const ContainerObjectInfo &s) override {
    Buffer &out = _dd.erase_sink();
    build_value_set(out, _float_flag, s._ref, s._val_i64, 0);
    const std::uint32_t type = element_type();
    if (_array_flag) {
      MachineCode::build_array_erase(out, _ref, s._key, s._ref, type);
    } else {
      MachineCode::build_collection_erase(out, _ref, s._ref, type);
    }
    return 0;
  }
  int do_ref_moved_accross(const ContainerObjectInfo &s) override {
    _dd.add_move(s._ref, false, _float_flag, _depth);
    return 0;
  }

private:
  std::uint32_t element_type() const {
    return _float_flag ? ClassDescManager::BasicTypeId_FLOAT64 : ClassDescManager::BasicTypeId_INT64;
  }
  void set_value(std::int64_t ref, std::int64_t old_bits, std::int64_t new_bits) {
    build_value_set(_dd.sink(), _float_flag, ref, old_bits, new_bits);
  }

  const bool _float_flag;
};

// Object elements: created and filled as the reader would, emptied by the
// inverse of that, otherwise differentiated member by member.
class DocumentDifferentiator::ActorObject : public Actor {
public:
  using Actor::Actor;

protected:
  int do_differentiate_same_ref(const ContainerObjectInfo &s, const ContainerObjectInfo &) override {
    return _dd.differentiate_object(s._ref, _depth + 1);
  }
  int do_ref_inserted(const ContainerObjectInfo &d) override {
    Buffer content;
    if (int rc = _dd.get_insert_content(_dd._dst, d._ref, _ref, _dd._src_container_ref_map, _depth + 1, content);
        rc != 0) {
      return rc;
    }
    Buffer &out = _dd.sink();
    out.insert(out.end(), content.begin(), content.end());
    return 0;
  }
  int do_ref_erased(const ContainerObjectInfo &s) override {
    Buffer content;
    if (int rc = _dd.get_insert_content(_dd._src, s._ref, _ref, _dd._dst_container_ref_map, _depth + 1, content);
        rc != 0) {
      return rc;
    }
    MachineCode code(content.data(), static_cast<std::uint32_t>(content.size()));
    code.set_mode_no_fault();
    if (int rc = code.compile(); rc != 0) {
      return rc;
    }
    Buffer inverse;
    code.inverse(inverse);
    Buffer &out = _dd.erase_sink();
    out.insert(out.end(), inverse.begin(), inverse.end());
    return 0;
  }
  int do_ref_moved_accross(const ContainerObjectInfo &s) override {
    _dd.add_move(s._ref, true, false, _depth + 1);
    return 0;
  }
};

class DocumentDifferentiator::ActorArrayObject : public ActorObject {
public:
  ActorArrayObject(DocumentDifferentiator &dd, std::int64_t ref, int depth) : ActorObject(dd, ref, true, depth) {}
};
class DocumentDifferentiator::ActorCollectionObject : public ActorObject {
public:
  ActorCollectionObject(DocumentDifferentiator &dd, std::int64_t ref, int depth)
      : ActorObject(dd, ref, false, depth) {}
};
class DocumentDifferentiator::ActorArrayInt64 : public ActorValue {
public:
  ActorArrayInt64(DocumentDifferentiator &dd, std::int64_t ref, int depth) : ActorValue(dd, ref, true, false, depth) {}
};
class DocumentDifferentiator::ActorCollectionInt64 : public ActorValue {
public:
  ActorCollectionInt64(DocumentDifferentiator &dd, std::int64_t ref, int depth)
      : ActorValue(dd, ref, false, false, depth) {}
};
class DocumentDifferentiator::ActorArrayFloat64 : public ActorValue {
public:
  ActorArrayFloat64(DocumentDifferentiator &dd, std::int64_t ref, int depth)
      : ActorValue(dd, ref, true, true, depth) {}
};
class DocumentDifferentiator::ActorCollectionFloat64 : public ActorValue {
public:
  ActorCollectionFloat64(DocumentDifferentiator &dd, std::int64_t ref, int depth)
      : ActorValue(dd, ref, false, true, depth) {}
};

// --- Differentiator --------------------------------------------------------------

// Raises the exclusion depth for its lifetime when asked to.
class DocumentDifferentiator::ExcludeScope {
public:
  ExcludeScope(DocumentDifferentiator &dd, bool excluded_flag) : _dd(dd), _flag(excluded_flag) {
    if (_flag) {
      ++_dd._exclude_cnt;
    }
  }
  ~ExcludeScope() {
    if (_flag) {
      --_dd._exclude_cnt;
    }
  }
  ExcludeScope(const ExcludeScope &) = delete;
  ExcludeScope &operator=(const ExcludeScope &) = delete;

private:
  DocumentDifferentiator &_dd;
  const bool _flag;
};

DocumentDifferentiator::DocumentDifferentiator() : _tx_data_sptr(new Buffer) {}

DocumentDifferentiator::~DocumentDifferentiator() = default;

int DocumentDifferentiator::load(Side &side, int rc) {
  if (rc == 0) {
    rc = side._dp.init();
  }
  side._load_rc = rc;
  side._loaded_flag = true;
  return rc;
}

int DocumentDifferentiator::load_src(const std::string &path) { return load(_src, _src._ds.open(path)); }

int DocumentDifferentiator::load_src_no_copy(const void *data_ptr, std::size_t size) {
  return load(_src, _src._ds.assign_no_copy(data_ptr, size));
}

int DocumentDifferentiator::load_src_no_copy(const std::string &text) {
  return load_src_no_copy(text.data(), text.size());
}

int DocumentDifferentiator::load_dst(const std::string &path) { return load(_dst, _dst._ds.open(path)); }

int DocumentDifferentiator::load_dst_no_copy(const void *data_ptr, std::size_t size) {
  return load(_dst, _dst._ds.assign_no_copy(data_ptr, size));
}

int DocumentDifferentiator::load_dst_no_copy(const std::string &text) {
  return load_dst_no_copy(text.data(), text.size());
}

void DocumentDifferentiator::exclude(const Object &object) { _excluded_ref_set.insert(object.get_ref()); }

MachineCode::Buffer &DocumentDifferentiator::sink() {
  if (_exclude_cnt > 0) {
    _discard.clear();
    return _discard;
  }
  return *_tx_data_sptr;
}

MachineCode::Buffer &DocumentDifferentiator::erase_sink() {
  if (_exclude_cnt > 0) {
    _discard.clear();
    return _discard;
  }
  return _erase_tx;
}

void DocumentDifferentiator::add_move(std::int64_t ref, bool object_flag, bool float_flag, int depth) {
  if (_moved_set.count(ref) != 0) {
    return;
  }
  Move move;
  move._object_flag = object_flag;
  move._float_flag = float_flag;
  move._excluded_flag = _exclude_cnt > 0;
  move._depth = depth;
  _move_map.emplace(ref, move);
}

int DocumentDifferentiator::build_moves() {
  // Moving an element differentiates it, which may find more moves.
  while (!_move_map.empty()) {
    const auto first = _move_map.begin();
    const std::int64_t ref = first->first;
    const Move move = first->second;
    _move_map.erase(first);
    _moved_set.insert(ref);
    const auto src_it = _src_container_ref_map.find(ref);
    const auto dst_it = _dst_container_ref_map.find(ref);
    if (src_it == _src_container_ref_map.end() || dst_it == _dst_container_ref_map.end()) {
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    const MachineCode::ContainerElem &s = src_it->second;
    const MachineCode::ContainerElem &d = dst_it->second;
    // An array element cannot become a collection element by a move.
    const bool array_flag = !s._key.empty();
    if (d._key.empty() == array_flag) {
      return Err_DIF_NOT_COALESCABLE;
    }
    ExcludeScope scope(*this, move._excluded_flag);
    if (array_flag) {
      MachineCode::build_array_move(sink(), s._parent_ref, s._key, d._parent_ref, d._key);
    } else {
      MachineCode::build_collection_move(sink(), s._parent_ref, ref, d._parent_ref);
    }
    if (move._object_flag) {
      if (int rc = differentiate_object(ref, move._depth); rc != 0) {
        return rc;
      }
    } else {
      build_value_set(sink(), move._float_flag, ref, s._val_i64, d._val_i64);
    }
  }
  return 0;
}

const ClassDescriptionMaster *DocumentDifferentiator::find_class(std::string_view name) {
  // A text uses few classes: those met are compared first.
  for (const ClassDescriptionMaster *cdm : _class_arr) {
    if (std::string_view(cdm->get_name()) == name) {
      return cdm;
    }
  }
  const ClassDescriptionMaster *cdm = ClassDescManager::use_instance().find(std::string(name).c_str());
  // A name with a zero byte inside is no declared name, whatever its start.
  if (cdm == nullptr || std::string_view(cdm->get_name()) != name) {
    return nullptr;
  }
  _class_arr.push_back(cdm);
  return cdm;
}

int DocumentDifferentiator::differentiate() {
  _tx_data_sptr = kiv::mem::SharedPtr<Buffer>(new Buffer);
  _exclude_cnt = 0;
  _erase_tx.clear();
  _move_map.clear();
  _moved_set.clear();
  _visited_arr.clear();
  _class_arr.clear();
  const int rc = run();
  _diff_rc = rc;
  if (rc != 0) {
    KIV_LOG_ERR("DocumentDifferentiator::differentiate(): Failed with %1% (%2%).", rc, error_str(rc));
  }
  return rc;
}

int DocumentDifferentiator::run() {
  // Nothing loaded reads as a text without root.
  if (!_src._loaded_flag || !_dst._loaded_flag) {
    return Err_DOC_OBJECT_MISSING;
  }
  if (_src._load_rc != 0) {
    return _src._load_rc;
  }
  if (_dst._load_rc != 0) {
    return _dst._load_rc;
  }
  const std::int64_t root_ref = _src._dp.get_root_ref();
  if (root_ref == 0 || _dst._dp.get_root_ref() == 0) {
    return Err_DOC_OBJECT_MISSING;
  }
  if (root_ref != _dst._dp.get_root_ref()) {
    return Err_DIF_NOT_COALESCABLE;
  }
  if (int rc = index(_src, _src_container_ref_map); rc != 0) {
    return rc;
  }
  if (int rc = index(_dst, _dst_container_ref_map); rc != 0) {
    return rc;
  }
  // Values, inserts and moves inside a container first, then moves across
  // containers (every new owner exists by then), then erases.
  if (int rc = differentiate_object(root_ref, 0); rc != 0) {
    return rc;
  }
  if (int rc = build_moves(); rc != 0) {
    return rc;
  }
  _tx_data_sptr->insert(_tx_data_sptr->end(), _erase_tx.begin(), _erase_tx.end());
  return 0;
}

int DocumentDifferentiator::index(Side &side, MachineCode::RefContainerElemMap &elem_map) {
  DocumentReader reader;
  if (int rc = reader.load_no_copy(side._ds.data(), side._ds.size()); rc != 0) {
    return rc;
  }
  if (int rc = reader.read(); rc != 0) {
    return rc;
  }
  side._read_tx = reader.get_tx_data();
  side._pos_arr.clear();
  side._insert_idx_arr.clear();
  elem_map.clear();
  if (side._read_tx.empty()) {
    return 0;
  }
  MachineCode code(side._read_tx.data(), static_cast<std::uint32_t>(side._read_tx.size()));
  code.set_mode_no_fault();
  if (int rc = code.compile(); rc != 0) {
    return rc;
  }
  if (int rc = code.get_container_elem(elem_map); rc != 0) {
    return rc;
  }
  const std::uint32_t nbr = code.get_nbr_opcodes();
  side._pos_arr.reserve(nbr);
  for (std::uint32_t i = 0; i < nbr; ++i) {
    const std::uint32_t pos = code.get_opcode_pos(i);
    side._pos_arr.push_back(pos);
    std::int64_t elem_ref = 0;
    std::uint32_t class_id = 0;
    if (read_insert(side._read_tx, pos, elem_ref, class_id)) {
      side._insert_idx_arr.emplace_back(elem_ref, i);
    }
  }
  // Of repeated references the first insert counts.
  std::stable_sort(side._insert_idx_arr.begin(), side._insert_idx_arr.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  side._insert_idx_arr.erase(std::unique(side._insert_idx_arr.begin(), side._insert_idx_arr.end(),
                                         [](const auto &a, const auto &b) { return a.first == b.first; }),
                             side._insert_idx_arr.end());
  return 0;
}

int DocumentDifferentiator::get_insert_content(const Side &side, std::int64_t ref, std::int64_t container_ref,
                                               const MachineCode::RefContainerElemMap &other_map, int depth,
                                               Buffer &content) {
  const auto it = std::lower_bound(side._insert_idx_arr.begin(), side._insert_idx_arr.end(), ref,
                                   [](const auto &entry, std::int64_t r) { return entry.first < r; });
  if (it == side._insert_idx_arr.end() || it->first != ref) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  const Buffer &tx = side._read_tx;
  const std::uint32_t first = it->second;
  std::uint32_t piece_beg = side._pos_arr[first];
  std::int64_t parent_ref = 0;
  std::int64_t elem_ref = 0;
  std::uint32_t class_id = 0;
  if (!peek_s64(tx, piece_beg + 1, parent_ref) || parent_ref != container_ref ||
      !read_insert(tx, piece_beg, elem_ref, class_id)) {
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  // The reader writes an element's insert, then its whole content depth
  // first: the content is every following instruction whose target lies in
  // an object of the sub-tree (the element, its members, the elements of its
  // containers and theirs). Lowest reference -> end of the object's range.
  using RangeMap = std::map<std::int64_t, std::int64_t>;
  const ClassDescManager &cdm_mgr = ClassDescManager::use_instance();
  auto add_range = [&](RangeMap &range_map, std::int64_t lo, std::uint32_t cls) {
    const ClassDescriptionMaster *cdm = cdm_mgr.get_ptr(static_cast<int>(cls));
    const std::int64_t nbr = cdm != nullptr ? cdm->get_nbr_ref() : 1;
    const std::int64_t hi =
        lo > std::numeric_limits<std::int64_t>::max() - nbr ? std::numeric_limits<std::int64_t>::max() : lo + nbr;
    range_map[lo] = hi;
  };
  const auto nbr = static_cast<std::uint32_t>(side._pos_arr.size());
  // 1 when instruction idx targets an object of range_map, 0 when not, -1
  // when it cannot be read.
  auto is_inside = [&](const RangeMap &range_map, std::uint32_t idx) -> int {
    std::int64_t target = 0;
    if (!peek_s64(tx, static_cast<std::uint64_t>(side._pos_arr[idx]) + 1, target)) {
      return -1;
    }
    auto r = range_map.upper_bound(target);
    return r == range_map.begin() || target >= std::prev(r)->second ? 0 : 1;
  };
  RangeMap range_map;
  add_range(range_map, elem_ref, class_id);
  std::uint32_t idx = first + 1;
  while (idx < nbr) {
    const int inside = is_inside(range_map, idx);
    if (inside < 0) {
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    if (inside == 0) {
      break;
    }
    const std::uint32_t pos = side._pos_arr[idx];
    ++idx;
    if (!read_insert(tx, pos, elem_ref, class_id)) {
      continue;
    }
    if (other_map.count(elem_ref) == 0) {
      add_range(range_map, elem_ref, class_id);
      continue;
    }
    // The other text still has this element elsewhere: it is moved, neither
    // created nor erased with this sub-tree, so its insert and its own
    // content are left out.
    content.insert(content.end(), tx.begin() + piece_beg, tx.begin() + pos);
    const bool float_flag = class_id == ClassDescManager::BasicTypeId_FLOAT64;
    const bool value_flag = float_flag || class_id == ClassDescManager::BasicTypeId_INT64;
    add_move(elem_ref, !value_flag, float_flag, depth);
    RangeMap moved_map;
    add_range(moved_map, elem_ref, class_id);
    for (; idx < nbr; ++idx) {
      const int moved_inside = is_inside(moved_map, idx);
      if (moved_inside < 0) {
        return Err_DOC_INTERNAL_SYSTEM_ERROR;
      }
      if (moved_inside == 0) {
        break;
      }
      if (read_insert(tx, side._pos_arr[idx], elem_ref, class_id)) {
        add_range(moved_map, elem_ref, class_id);
      }
    }
    piece_beg = idx < nbr ? side._pos_arr[idx] : static_cast<std::uint32_t>(tx.size());
  }
  const std::uint32_t end = idx < nbr ? side._pos_arr[idx] : static_cast<std::uint32_t>(tx.size());
  content.insert(content.end(), tx.begin() + piece_beg, tx.begin() + end);
  return 0;
}

int DocumentDifferentiator::differentiate_object(std::int64_t ref, int depth) {
  // A reference met twice (an element naming its owner, a record holding
  // itself) would loop; nesting deeper than any schema is refused too.
  if (depth > MAX_DEPTH) {
    return Err_DOC_BAD_REFERENCE;
  }
  // A reference without a source record fails at the seek just below.
  if (const std::int64_t idx = _src._dp.get_record_index(ref); idx >= 0) {
    _visited_arr.resize(_src._dp.get_nbr_records(), 0);
    if (_visited_arr[static_cast<std::size_t>(idx)] != 0) {
      return Err_DOC_BAD_REFERENCE;
    }
    _visited_arr[static_cast<std::size_t>(idx)] = 1;
  }
  Obj src_obj;
  Obj dst_obj;
  if (int rc = _src._dp.seek_object(src_obj, ref); rc != 0) {
    return rc;
  }
  if (int rc = _dst._dp.seek_object(dst_obj, ref); rc != 0) {
    return rc;
  }
  std::string_view src_class;
  std::string_view dst_class;
  if (int rc = src_obj.read_class_name(src_class); rc != 0) {
    return rc;
  }
  if (int rc = dst_obj.read_class_name(dst_class); rc != 0) {
    return rc;
  }
  if (src_class != dst_class) {
    return Err_DIF_NOT_COALESCABLE;
  }
  const ClassDescriptionMaster *cdm = find_class(src_class);
  if (cdm == nullptr) {
    return Err_DOC_CLASS_NOT_DECLARED;
  }
  ExcludeScope scope(*this, _excluded_ref_set.count(ref) != 0);
  for (;;) {
    std::string_view src_name;
    std::string_view dst_name;
    const int src_rc = src_obj.read_attribute_name(src_name);
    const int dst_rc = dst_obj.read_attribute_name(dst_name);
    if (src_rc == Err_DOC_NO_MORE_ATTRIBUTES && dst_rc == Err_DOC_NO_MORE_ATTRIBUTES) {
      return 0;
    }
    if (src_rc != 0 && src_rc != Err_DOC_NO_MORE_ATTRIBUTES) {
      return src_rc;
    }
    if (dst_rc != 0 && dst_rc != Err_DOC_NO_MORE_ATTRIBUTES) {
      return dst_rc;
    }
    // One record ends before the other: a member would keep a value the
    // other text does not have.
    if (src_rc != dst_rc || src_name != dst_name) {
      return Err_DIF_NOT_COALESCABLE;
    }
    const ClassDescriptionMaster::VarInfo *var_info = find_member(*cdm, src_name);
    if (var_info == nullptr) {
      return Err_DOC_ATTRIBUTE_NOT_DECLARED;
    }
    const std::int64_t member_ref = add_ref(ref, var_info->_var_offset);
    if (int rc = differentiate_member(src_obj, dst_obj, member_ref, var_info->_type_id, depth); rc != 0) {
      return rc;
    }
  }
}

int DocumentDifferentiator::differentiate_member(Obj &src_obj, Obj &dst_obj, std::int64_t member_ref, int type_id,
                                                 int depth) {
  Type src_type = Obj::Type_VOID;
  Type dst_type = Obj::Type_VOID;
  // Reads the member's value on both sides with the same reader.
  const auto read_both = [&src_obj, &dst_obj](auto &s, auto &d, auto read) -> int {
    if (int rc = std::invoke(read, src_obj, s); rc != 0) {
      return rc;
    }
    return std::invoke(read, dst_obj, d);
  };
  if (int rc = read_both(src_type, dst_type, &Obj::read_type); rc != 0) {
    return rc;
  }
  if (src_type != dst_type) {
    return Err_DIF_NOT_COALESCABLE;
  }
  if (src_type != Obj::declared_type(type_id)) {
    return Err_DOC_TYPE_MISMATCH;
  }
  ExcludeScope scope(*this, _excluded_ref_set.count(member_ref) != 0);
  switch (src_type) {
  case Obj::Type_BOOL: {
    bool s = false;
    bool d = false;
    if (int rc = read_both(s, d, &Obj::read_bool); rc != 0) {
      return rc;
    }
    if (s != d) {
      MachineCode::build_bool_set(sink(), member_ref, s, d);
    }
    return 0;
  }
  case Obj::Type_INT64: {
    std::int64_t s = 0;
    std::int64_t d = 0;
    if (int rc = read_both(s, d, &Obj::read_int64); rc != 0) {
      return rc;
    }
    if (s != d) {
      MachineCode::build_int64_set(sink(), member_ref, s, d);
    }
    return 0;
  }
  case Obj::Type_FLOAT64: {
    double s = 0;
    double d = 0;
    if (int rc = read_both(s, d, &Obj::read_float64); rc != 0) {
      return rc;
    }
    // By the bits, as a member holds them: -0.0 over 0.0 is a change.
    if (!Float64::same(s, d)) {
      MachineCode::build_float64_set(sink(), member_ref, s, d);
    }
    return 0;
  }
  case Obj::Type_ENUM: {
    std::string src_enum;
    std::string dst_enum;
    if (int rc = read_both(src_enum, dst_enum, &Obj::read_sub_enum_name); rc != 0) {
      return rc;
    }
    if (src_enum != dst_enum) {
      return Err_DIF_NOT_COALESCABLE;
    }
    const EnumDescriptionMaster *desc = EnumDescManager::use_instance().find(src_enum);
    if (desc == nullptr) {
      return Err_DOC_UNEXPECTED_TYPE;
    }
    std::int64_t s = 0;
    std::int64_t d = 0;
    const auto read_enum = [desc](Obj &obj, std::int64_t &val) { return obj.read_enum(val, *desc); };
    if (int rc = read_both(s, d, read_enum); rc != 0) {
      return rc;
    }
    if (s != d) {
      MachineCode::build_enum_set(sink(), member_ref, s, d);
    }
    return 0;
  }
  case Obj::Type_OBJECT_REF: {
    std::int64_t s = 0;
    std::int64_t d = 0;
    if (int rc = read_both(s, d, &Obj::read_ref); rc != 0) {
      return rc;
    }
    if (s != d) {
      MachineCode::build_object_ref_set(sink(), member_ref, s, d);
    }
    return 0;
  }
  case Obj::Type_CUE:
    return 0;
  case Obj::Type_OBJECT: {
    std::int64_t s = 0;
    std::int64_t d = 0;
    if (int rc = read_both(s, d, &Obj::read_ref); rc != 0) {
      return rc;
    }
    if (s != member_ref || d != member_ref) {
      return Err_DOC_BAD_REFERENCE;
    }
    return differentiate_object(member_ref, depth + 1);
  }
  case Obj::Type_BLOB:
    return differentiate_blob(src_obj, dst_obj, member_ref);
  case Obj::Type_ARRAY:
  case Obj::Type_COLLECTION:
    return differentiate_container(src_obj, dst_obj, member_ref, src_type == Obj::Type_ARRAY, depth);
  default:
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
}

int DocumentDifferentiator::read_blob_data(Obj &obj, std::int64_t member_ref, Buffer &data) {
  bool inline_flag = false;
  bool empty_flag = false;
  std::int64_t ref = 0;
  DocumentParser::EncoderArr encoder_arr;
  const std::uint8_t *data_ptr = nullptr;
  std::uint32_t len = 0;
  if (int rc = obj.read_blob(inline_flag, empty_flag, ref, encoder_arr, data_ptr, len); rc != 0) {
    return rc;
  }
  if (empty_flag) {
    return 0;
  }
  // Inline data is not compared: only blobs in records of their own are.
  if (inline_flag) {
    return Err_DOC_UNEXPECTED_KEYWORD;
  }
  if (ref != member_ref) {
    return Err_DOC_BAD_REFERENCE;
  }
  return obj.get_document_parser()->read_blob(data, ref);
}

int DocumentDifferentiator::differentiate_blob(Obj &src_obj, Obj &dst_obj, std::int64_t member_ref) {
  Buffer s;
  Buffer d;
  if (int rc = read_blob_data(src_obj, member_ref, s); rc != 0) {
    return rc;
  }
  if (int rc = read_blob_data(dst_obj, member_ref, d); rc != 0) {
    return rc;
  }
  if (s != d) {
    MachineCode::build_blob_set(sink(), member_ref, s.data(), static_cast<std::uint32_t>(s.size()), d.data(),
                                static_cast<std::uint32_t>(d.size()));
  }
  return 0;
}

int DocumentDifferentiator::read_elements(Obj &obj, Type sub_type, bool array_flag, InfoList &list) {
  list.clear();
  for (;;) {
    ContainerObjectInfo info;
    info._array_flag = array_flag;
    if (array_flag) {
      const int rc = obj.read_binary_key(info._key);
      if (rc == Err_DOC_ITERATION_NO_MORE_ITEMS) {
        break;
      }
      if (rc != 0) {
        return rc;
      }
    }
    const int rc = obj.read_ref(info._ref);
    if (!array_flag && rc == Err_DOC_ITERATION_NO_MORE_ITEMS) {
      break;
    }
    if (rc != 0) {
      return rc;
    }
    if (info._ref == 0) {
      return Err_DOC_BAD_REFERENCE;
    }
    if (sub_type == Obj::Type_INT64) {
      if (int vrc = obj.read_int64(info._val_i64); vrc != 0) {
        return vrc;
      }
    } else if (sub_type == Obj::Type_FLOAT64) {
      double val = 0;
      if (int vrc = obj.read_float64(val); vrc != 0) {
        return vrc;
      }
      info._val_i64 = std::bit_cast<std::int64_t>(val);
    }
    list.push_back(std::move(info));
  }
  // The merge needs each list in container order; a text out of order is
  // put in order, and one naming a key or an element twice is refused.
  std::stable_sort(list.begin(), list.end(),
                   [](const ContainerObjectInfo &a, const ContainerObjectInfo &b) { return a.is_less(b); });
  std::vector<std::int64_t> ref_arr;
  ref_arr.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0 && list[i - 1].is_equal(list[i])) {
      return Err_DOC_BAD_REFERENCE;
    }
    ref_arr.push_back(list[i]._ref);
  }
  std::sort(ref_arr.begin(), ref_arr.end());
  if (std::adjacent_find(ref_arr.begin(), ref_arr.end()) != ref_arr.end()) {
    return Err_DOC_BAD_REFERENCE;
  }
  return 0;
}

void DocumentDifferentiator::merge_ordered(const InfoList &src_list, const InfoList &dst_list,
                                           std::vector<InfoPair> &pair_arr) {
  pair_arr.clear();
  pair_arr.reserve(std::max(src_list.size(), dst_list.size()));
  std::size_t s = 0;
  std::size_t d = 0;
  while (s < src_list.size() || d < dst_list.size()) {
    if (s == src_list.size()) {
      pair_arr.emplace_back(nullptr, &dst_list[d++]);
    } else if (d == dst_list.size()) {
      pair_arr.emplace_back(&src_list[s++], nullptr);
    } else if (src_list[s].is_equal(dst_list[d])) {
      pair_arr.emplace_back(&src_list[s++], &dst_list[d++]);
    } else if (src_list[s].is_less(dst_list[d])) {
      pair_arr.emplace_back(&src_list[s++], nullptr);
    } else {
      pair_arr.emplace_back(nullptr, &dst_list[d++]);
    }
  }
}

int DocumentDifferentiator::differentiate_container(Obj &src_obj, Obj &dst_obj, std::int64_t container_ref,
                                                    bool array_flag, int depth) {
  Type src_sub = Obj::Type_VOID;
  Type dst_sub = Obj::Type_VOID;
  if (int rc = src_obj.read_sub_type(src_sub); rc != 0) {
    return rc;
  }
  if (int rc = dst_obj.read_sub_type(dst_sub); rc != 0) {
    return rc;
  }
  if (src_sub != dst_sub) {
    return Err_DIF_NOT_COALESCABLE;
  }
  InfoList src_list;
  InfoList dst_list;
  if (int rc = read_elements(src_obj, src_sub, array_flag, src_list); rc != 0) {
    return rc;
  }
  if (int rc = read_elements(dst_obj, dst_sub, array_flag, dst_list); rc != 0) {
    return rc;
  }
  std::vector<InfoPair> pair_arr;
  merge_ordered(src_list, dst_list, pair_arr);
  switch (src_sub) {
  case Obj::Type_OBJECT:
    if (array_flag) {
      ActorArrayObject actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    } else {
      ActorCollectionObject actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    }
  case Obj::Type_INT64:
    if (array_flag) {
      ActorArrayInt64 actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    } else {
      ActorCollectionInt64 actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    }
  case Obj::Type_FLOAT64:
    if (array_flag) {
      ActorArrayFloat64 actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    } else {
      ActorCollectionFloat64 actor(*this, container_ref, depth);
      return differentiate_pairs(pair_arr, actor, array_flag);
    }
  default:
    return Err_DOC_UNEXPECTED_TYPE;
  }
}

int DocumentDifferentiator::differentiate_pairs(std::vector<InfoPair> &pair_arr, Actor &actor, bool array_flag) {
  // Where each reference stands on each side, to find a later pair holding
  // the same element without a search per pair.
  std::unordered_map<std::int64_t, std::size_t> src_idx_map;
  std::unordered_map<std::int64_t, std::size_t> dst_idx_map;
  for (std::size_t i = 0; i < pair_arr.size(); ++i) {
    if (pair_arr[i].first != nullptr) {
      src_idx_map.emplace(pair_arr[i].first->_ref, i);
    }
    if (pair_arr[i].second != nullptr) {
      dst_idx_map.emplace(pair_arr[i].second->_ref, i);
    }
  }
  std::vector<bool> dropped(pair_arr.size(), false);
  auto later = [&](const std::unordered_map<std::int64_t, std::size_t> &idx_map, std::int64_t ref,
                   std::size_t i) -> std::size_t {
    auto it = idx_map.find(ref);
    return it != idx_map.end() && it->second > i && !dropped[it->second] ? it->second : 0;
  };
  for (std::size_t i = 0; i < pair_arr.size(); ++i) {
    if (dropped[i]) {
      continue;
    }
    const ContainerObjectInfo *s = pair_arr[i].first;
    const ContainerObjectInfo *d = pair_arr[i].second;
    int rc = 0;
    if (s == nullptr && d == nullptr) {
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    if (s == nullptr) {
      if (const std::size_t j = later(src_idx_map, d->_ref, i); j != 0) {
        if (!array_flag) {
          return Err_DOC_INTERNAL_SYSTEM_ERROR;
        }
        // Moved to a lower key inside this array.
        dropped[j] = true;
        if ((rc = actor.ref_moved(*pair_arr[j].first, *d)) == 0) {
          rc = actor.differentiate_same_ref(*pair_arr[j].first, *d);
        }
      } else if (_src_container_ref_map.count(d->_ref) == 0) {
        rc = actor.ref_inserted(*d);
      }
      // Otherwise it came from another container, whose walk moves it.
    } else if (d == nullptr) {
      if (const std::size_t j = later(dst_idx_map, s->_ref, i); j != 0) {
        if (!array_flag) {
          return Err_DOC_INTERNAL_SYSTEM_ERROR;
        }
        // Moved to a higher key inside this array.
        dropped[j] = true;
        if ((rc = actor.ref_moved(*s, *pair_arr[j].second)) == 0) {
          rc = actor.differentiate_same_ref(*s, *pair_arr[j].second);
        }
      } else if (_dst_container_ref_map.count(s->_ref) == 0) {
        rc = actor.ref_erased(*s);
      } else {
        rc = actor.ref_moved_accross(*s);
      }
    } else if (s->_ref != d->_ref) {
      // One key holds different elements.
      return Err_DIF_NOT_COALESCABLE;
    } else {
      rc = actor.differentiate_same_ref(*s, *d);
    }
    if (rc != 0) {
      return rc;
    }
  }
  return 0;
}

int DocumentDifferentiator::exec(DocumentBase &document) {
  if (_diff_rc != 0) {
    return _diff_rc;
  }
  if (_tx_data_sptr.get() == nullptr || _tx_data_sptr->empty()) {
    return 0;
  }
  VirtualMachine &vm = document.use_virtual_machine();
  VirtualMachine::Run run(vm);
  vm.set_mode_no_fault();
  vm.set_mode_direction(1);
  MachineCode code(_tx_data_sptr->data(), static_cast<std::uint32_t>(_tx_data_sptr->size()));
  int rc = vm.compile(code);
  if (rc == 0) {
    rc = vm.execute(code);
  }
  return rc;
}

} // namespace kiv::vorl
