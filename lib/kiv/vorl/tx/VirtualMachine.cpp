#include "kiv/vorl/tx/VirtualMachine.h"

#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectRefMaster.h"
#include "kiv/vorl/object/ObjectTravelAgency.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"

#include <cmath>
#include <type_traits>
#include <cstring>

namespace kiv::vorl {

namespace {

const char *class_name(const Object &object) {
  return object.get_cdm() != nullptr ? object.get_cdm()->get_name() : "";
}

const char *class_name(int class_id) { return ClassDescManager::use_instance().who(class_id); }

bool same_bytes(const std::uint8_t *a, const std::uint8_t *b, std::uint32_t len) {
  return len == 0 || std::memcmp(a, b, len) == 0;
}

// A set that would leave the held value as it is, compared as the member
// compares what it holds: a double by its bits, so 0.0 to -0.0 is a change.
template <class V> bool is_same_value(V a, V b) {
  if constexpr (std::is_floating_point_v<V>) {
    return Float64::same(a, b);
  } else {
    return a == b;
  }
}

// Texts of one scalar set, in check order.
struct SetTexts {
  const char *missing;
  const char *cls;
  const char *val;
  const char *old_val;
  const char *collision;
  const char *void_;
};

struct BoolTraits {
  using Member = Bool;
  static constexpr SetTexts texts{"set_bool: %1m16rw0X%", "set_bool: %1% got %2%", "set_bool: %1% val %2%",
                                  "set_bool: %1% old_val %2%", "set_bool: %1% excepted %2% got %3%",
                                  "set_bool: %1%"};
  static std::uint8_t get(const Bool &m) { return static_cast<bool>(m) ? 1 : 0; }
  static bool valid(const Bool &, std::uint8_t v) { return v <= 1; }
  static void set(Bool &m, std::uint8_t v) { m.set(v != 0); }
};

struct Int64Traits {
  using Member = Int64;
  static constexpr SetTexts texts{"set_int64: %1m16rw0X%", "set_int64: %1% got %2%", nullptr, nullptr,
                                  "set_int64: %1% excepted %2% got %3%", "set_int64: %1%"};
  static std::int64_t get(const Int64 &m) { return static_cast<std::int64_t>(m); }
  static bool valid(const Int64 &, std::int64_t) { return true; }
  static void set(Int64 &m, std::int64_t v) { m.set(v); }
};

struct EnumTraits {
  using Member = EnumMaster;
  static constexpr SetTexts texts{"set_enum: %1m16rw0X%", "set_enum: %1% excepted got %2%", "set_enum: %1% val %2%",
                                  "set_enum: %1% old_val %2%", "set_enum: %1% excepted %2% got %3%",
                                  "set_enum: %1%"};
  static std::int64_t get(const EnumMaster &m) { return m.get(); }
  // In [first, first + count), without overflow for any value from outside.
  static bool valid(const EnumMaster &m, std::int64_t v) {
    const std::int64_t first = m.get_min_val();
    const std::int64_t count = m.get_nbr_val();
    return count > 0 && v >= first &&
           static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(first) < static_cast<std::uint64_t>(count);
  }
  static void set(EnumMaster &m, std::int64_t v) { m.set(v); }
};

struct Float64Traits {
  using Member = Float64;
  static constexpr SetTexts texts{"set_float64: %1m16rw0X%", "set_float64: %1% got %2%",
                                  "set_float64: %1% val not finite", "set_float64: %1% old_val not finite",
                                  "set_float64: %1% excepted %2% got %3%", "set_float64: %1%"};
  static double get(const Float64 &m) { return static_cast<double>(m); }
  static bool valid(const Float64 &, double v) { return std::isfinite(v); }
  static void set(Float64 &m, double v) { m.set(v); }
};

struct ObjectRefTraits {
  using Member = ObjectRefMaster;
  static constexpr SetTexts texts{"set_object_ref: %1m16rw0X%", "set_object_ref: %1% got %2%", nullptr, nullptr,
                                  "set_object_ref: %1% excepted %2% got %3%", "set_object_ref: %1%"};
  static std::int64_t get(const ObjectRefMaster &m) { return m.get(); }
  static bool valid(const ObjectRefMaster &, std::int64_t) { return true; }
  static void set(ObjectRefMaster &m, std::int64_t v) { m.set_ref(v); }
};

// Value texts: a float's text has no value placeholder.
void value_args(ValidationReportWriter *r, const std::string &who, std::uint8_t v) {
  if (r != nullptr) {
    r->arg(who).arg(static_cast<std::int64_t>(v));
  }
}
void value_args(ValidationReportWriter *r, const std::string &who, std::int64_t v) {
  if (r != nullptr) {
    r->arg(who).arg(v);
  }
}
void value_args(ValidationReportWriter *r, const std::string &who, double) {
  if (r != nullptr) {
    r->arg(who);
  }
}

void value_arg(ValidationReportWriter &r, std::uint8_t v) { r.arg(static_cast<std::int64_t>(v)); }
void value_arg(ValidationReportWriter &r, std::int64_t v) { r.arg(v); }
void value_arg(ValidationReportWriter &r, double v) { r.arg(v); }

const char *const blob_missing = "set_blob: %1m16rw0X%";
const char *const blob_class = "set_blob: %1% got %2%";
const char *const blob_text = "set_blob: %1%";

} // namespace

VirtualMachine::VirtualMachine(DocumentBase &document, ObjectManager &object_manager, Master master)
    : _document(document), _object_manager(object_manager), _master_flag(master == Master::yes) {}

void VirtualMachine::set_mode_direction(std::int64_t tx_id) {
  if (tx_id > 0) {
    _direction_normal_flag = true;
  } else if (tx_id < 0) {
    _direction_normal_flag = false;
  }
}

ValidationReportWriter *VirtualMachine::report(int code, const char *fmt) const {
  if (_report_ptr == nullptr) {
    return nullptr;
  }
  return &_report_ptr->print_execution_error(code, fmt);
}

void VirtualMachine::mark(std::int64_t ref) const {
  if (Object *object = _object_manager.get_object(ref)) {
    object->set_conflict();
  }
}

int VirtualMachine::missing_code(int code) const { return is_auto_correct() ? Err_VM_CORRECT_REMOVE_OPCODE : code; }

// --- Whole transactions -----------------------------------------------------

void VirtualMachine::pass_mode(MachineCode &code) const {
  switch (_mode) {
  case Mode_SAFE:
    code.set_mode_safe();
    break;
  case Mode_NO_FAULT:
  case Mode_CONFLICT_MARKING:
    code.set_mode_no_fault();
    break;
  case Mode_AUTO_CORRECT:
    code.set_mode_auto_correct();
    break;
  case Mode_NONE:
    break;
  }
}

int VirtualMachine::compile(MachineCode &code) {
  pass_mode(code);
  return code.compile();
}

int VirtualMachine::execute(MachineCode &code) {
  pass_mode(code);
  const auto n = static_cast<std::int32_t>(code.get_nbr_opcodes());
  if (n == 0) {
    return Err_VM_INTERNAL_SYSTEM_ERROR;
  }
  const bool forward = _direction_normal_flag;
  const std::int32_t first = forward ? 0 : n - 1;
  const std::int32_t step = forward ? 1 : -1;
  for (std::int32_t i = first; i >= 0 && i < n; i += step) {
    const int rc = code.exec(*this, i, forward);
    if (rc == 0 || rc == Err_VM_CORRECT_REMOVE_OPCODE) {
      continue;
    }
    // Marking changed nothing, so there is nothing to undo: an instruction
    // that cannot be read is passed over and the others still get marked.
    if (is_conflict_marking()) {
      continue;
    }
    if (is_auto_correct()) {
      return undo_corrected(code, rc);
    }
    for (std::int32_t j = i - step; j >= 0 && j < n; j -= step) {
      if (code.exec(*this, j, !forward) != 0) {
        return Err_VM_INTERNAL_SYSTEM_ERROR;
      }
    }
    return rc;
  }
  return 0;
}

int VirtualMachine::undo_corrected(MachineCode &code, int rc) {
  // Running the same instructions again in auto-correct mode would apply
  // the ones it dropped; what was really done is the corrected part so far.
  const Buffer done = code.get_corrected_tx_data().get() != nullptr ? *code.get_corrected_tx_data() : Buffer();
  if (done.empty()) {
    return rc;
  }
  MachineCode undo(done.data(), static_cast<std::uint32_t>(done.size()));
  const Mode saved_mode = _mode;
  const bool saved_forward = _direction_normal_flag;
  _mode = Mode_SAFE;
  _direction_normal_flag = !saved_forward;
  int undo_rc = compile(undo);
  if (undo_rc == 0) {
    undo_rc = execute(undo);
  }
  _mode = saved_mode;
  _direction_normal_flag = saved_forward;
  return undo_rc == 0 ? rc : Err_VM_INTERNAL_SYSTEM_ERROR;
}

// --- Scalar sets ------------------------------------------------------------

template <class Traits, class V>
int VirtualMachine::set_scalar(std::int64_t ref, V value, V &expected) {
  using Member = typename Traits::Member;
  constexpr const SetTexts &t = Traits::texts;
  Object *object = _object_manager.get_object(ref);
  if (is_conflict_marking()) {
    if (object != nullptr) {
      object->set_conflict();
    }
    return 0;
  }
  if (object == nullptr) {
    if (auto *r = report(Err_VM_BAD_ACCESS, t.missing)) {
      r->arg(ref);
    }
    return missing_code(Err_VM_BAD_ACCESS);
  }
  auto *member = dynamic_cast<Member *>(object);
  if (member == nullptr) {
    if (auto *r = report(Err_VM_BAD_TYPE, t.cls)) {
      r->arg(object->who()).arg(class_name(*object));
    }
    return Err_VM_BAD_TYPE;
  }
  if (!Traits::valid(*member, value)) {
    value_args(report(Err_VM_BAD_VALUE, t.val), object->who(), value);
    return Err_VM_BAD_VALUE;
  }
  if (!Traits::valid(*member, expected)) {
    value_args(report(Err_VM_BAD_VALUE, t.old_val), object->who(), expected);
    return Err_VM_BAD_VALUE;
  }
  int pending = 0;
  const V current = Traits::get(*member);
  // By the bits held: a set expecting -0.0 over 0.0 would be undone to -0.0.
  if (!is_same_value(current, expected)) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, t.collision)) {
      r->arg(object->who());
      value_arg(*r, current);
      value_arg(*r, expected);
    }
    if (!is_auto_correct()) {
      return Err_VM_VALUE_COLLISION;
    }
    expected = current;
    pending = Err_VM_CORRECT_OLD_VAL;
  }
  if (is_same_value(value, expected)) {
    if (auto *r = report(Err_VM_VOID_INSTRUCTION, t.void_)) {
      r->arg(object->who());
    }
    return missing_code(Err_VM_VOID_INSTRUCTION);
  }
  Traits::set(*member, value);
  return pending;
}

int VirtualMachine::set_bool(std::int64_t ref, std::uint8_t value, std::uint8_t &expected) {
  return set_scalar<BoolTraits>(ref, value, expected);
}

int VirtualMachine::set_int64(std::int64_t ref, std::int64_t value, std::int64_t &expected) {
  return set_scalar<Int64Traits>(ref, value, expected);
}

int VirtualMachine::set_enum(std::int64_t ref, std::int64_t value, std::int64_t &expected) {
  return set_scalar<EnumTraits>(ref, value, expected);
}

int VirtualMachine::set_float64(std::int64_t ref, double value, double &expected) {
  return set_scalar<Float64Traits>(ref, value, expected);
}

int VirtualMachine::set_object_ref(std::int64_t ref, std::int64_t value, std::int64_t &expected) {
  return set_scalar<ObjectRefTraits>(ref, value, expected);
}

template <class T>
int VirtualMachine::use_typed(std::int64_t ref, const char *missing_text, const char *class_text, int missing_rc,
                              T *&typed_ptr) {
  Object *object = _object_manager.get_object(ref);
  if (object == nullptr) {
    if (auto *r = report(Err_VM_BAD_ACCESS, missing_text)) {
      r->arg(ref);
    }
    return missing_rc;
  }
  typed_ptr = dynamic_cast<T *>(object);
  if (typed_ptr == nullptr) {
    if (auto *r = report(Err_VM_BAD_TYPE, class_text)) {
      r->arg(object->who()).arg(class_name(*object));
    }
    return Err_VM_BAD_TYPE;
  }
  return 0;
}

template <class MasterT>
int VirtualMachine::use_container(std::int64_t ref, const char *missing_text, const char *class_text,
                                  MasterT *&container_ptr) {
  return use_typed(ref, missing_text, class_text, missing_code(Err_VM_BAD_ACCESS), container_ptr);
}

// --- Blobs and cues -----------------------------------------------------------

int VirtualMachine::set_blob(std::int64_t ref, std::uint32_t new_len, const std::uint8_t *new_ptr,
                             std::uint32_t old_len, const std::uint8_t *old_ptr) {
  if (is_conflict_marking()) {
    mark(ref);
    return 0;
  }
  Blob *blob = nullptr;
  if (int rc = use_typed(ref, blob_missing, blob_class, Err_VM_BAD_ACCESS, blob); rc != 0) {
    return rc;
  }
  if (new_len == old_len && same_bytes(new_ptr, old_ptr, new_len)) {
    if (auto *r = report(Err_VM_VOID_INSTRUCTION, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_VOID_INSTRUCTION;
  }
  if (blob->size() != old_len || !same_bytes(blob->get().data(), old_ptr, old_len)) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_VALUE_COLLISION;
  }
  blob->set_blob(new_ptr, new_len);
  return 0;
}

int VirtualMachine::set_blob(std::int64_t ref, std::uint32_t new_len, const std::uint8_t *new_ptr, Buffer &expected) {
  if (is_conflict_marking()) {
    mark(ref);
    return 0;
  }
  Blob *blob = nullptr;
  if (int rc = use_typed(ref, blob_missing, blob_class, Err_VM_CORRECT_REMOVE_OPCODE, blob); rc != 0) {
    return rc;
  }
  int pending = 0;
  if (blob->get() != expected) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, blob_text)) {
      r->arg(blob->who());
    }
    expected = blob->get();
    pending = Err_VM_CORRECT_OLD_VAL;
  }
  if (expected.size() != new_len || !same_bytes(new_ptr, expected.data(), new_len)) {
    blob->set_blob(new_ptr, new_len);
    return pending;
  }
  if (auto *r = report(Err_VM_VOID_INSTRUCTION, blob_text)) {
    r->arg(blob->who());
  }
  return missing_code(Err_VM_VOID_INSTRUCTION);
}

int VirtualMachine::subset_blob(std::int64_t ref, std::uint32_t pos, std::uint32_t len, const std::uint8_t *new_ptr,
                                const std::uint8_t *old_ptr) {
  if (is_conflict_marking()) {
    mark(ref);
    return 0;
  }
  Blob *blob = nullptr;
  if (int rc = use_typed(ref, blob_missing, blob_class, Err_VM_BAD_ACCESS, blob); rc != 0) {
    return rc;
  }
  // The range comes from elsewhere: refused before a byte of it is read.
  if (std::uint64_t{pos} + len > blob->size()) {
    if (auto *r = report(Err_VM_BAD_VALUE, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_BAD_VALUE;
  }
  if (same_bytes(new_ptr, old_ptr, len)) {
    if (auto *r = report(Err_VM_VOID_INSTRUCTION, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_VOID_INSTRUCTION;
  }
  if (!same_bytes(blob->get().data() + pos, old_ptr, len)) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_VALUE_COLLISION;
  }
  blob->subset_blob(pos, new_ptr, len);
  return 0;
}

int VirtualMachine::subset_blob(std::int64_t ref, std::uint32_t pos, std::uint32_t len, const std::uint8_t *new_ptr,
                                Buffer &expected) {
  if (is_conflict_marking()) {
    mark(ref);
    return 0;
  }
  Blob *blob = nullptr;
  if (int rc = use_typed(ref, blob_missing, blob_class, Err_VM_CORRECT_REMOVE_OPCODE, blob); rc != 0) {
    return rc;
  }
  // A range past the end cannot be applied: the instruction is dropped.
  if (std::uint64_t{pos} + len > blob->size() || expected.size() != len) {
    if (auto *r = report(Err_VM_BAD_VALUE, blob_text)) {
      r->arg(blob->who());
    }
    return Err_VM_CORRECT_REMOVE_OPCODE;
  }
  int pending = 0;
  const std::uint8_t *found = blob->get().data() + pos;
  if (!same_bytes(found, expected.data(), len)) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, blob_text)) {
      r->arg(blob->who());
    }
    expected.assign(found, found + len);
    pending = Err_VM_CORRECT_OLD_VAL;
  }
  if (len != 0 && !same_bytes(new_ptr, expected.data(), len)) {
    blob->subset_blob(pos, new_ptr, len);
    return pending;
  }
  if (auto *r = report(Err_VM_VOID_INSTRUCTION, blob_text)) {
    r->arg(blob->who());
  }
  return missing_code(Err_VM_VOID_INSTRUCTION);
}

int VirtualMachine::set_cue(std::int64_t ref, std::uint32_t len, const std::uint8_t *data_ptr, bool forward_flag) {
  Object *object = _object_manager.get_object(ref);
  if (is_conflict_marking()) {
    mark(ref);
    return 0;
  }
  if (object == nullptr) {
    if (auto *r = report(Err_VM_BAD_ACCESS, "set_cue: %1m16rw0X%")) {
      r->arg(ref);
    }
    return missing_code(Err_VM_BAD_ACCESS);
  }
  auto *cue = dynamic_cast<Cue *>(object);
  if (cue == nullptr) {
    if (auto *r = report(Err_VM_BAD_TYPE, "set_cue: %1% got %2%")) {
      r->arg(object->who()).arg(class_name(*object));
    }
    return Err_VM_BAD_TYPE;
  }
  cue->set_cue(data_ptr, len, forward_flag);
  return 0;
}

// --- Arrays -------------------------------------------------------------------

namespace {

struct ContainerTexts {
  const char *missing;
  const char *cls;
  const char *base;
  const char *container;
  const char *pointed;
};

constexpr ContainerTexts insert_array_texts{"insert_array: %1m16rw0X%", "insert_array: %1% got %2%",
                                            "insert_array: %1% %2% not a base of %3%", "insert_array: %1%",
                                            "insert_array: %1% pointed"};
constexpr ContainerTexts erase_array_texts{"erase_array: %1m16rw0X%", "erase_array: %1% got %2%",
                                           "erase_array: %1% %2% not a base of %3%", "erase_array: %1%", nullptr};
constexpr ContainerTexts insert_collection_texts{"insert_collection: %1m16rw0X%", "insert_collection: %1% got %2%",
                                                 "insert_collection: %1% %2% not a base of %3%",
                                                 "insert_collection: %1%", nullptr};
constexpr ContainerTexts erase_collection_texts{"erase_collection: %1m16rw0X%", "erase_collection: %1% got %2%",
                                                "erase_collection: %1% %2% not a base of %3%",
                                                "erase_collection: %1%", nullptr};

// True when every member of the element (its own range of references,
// embedded objects included) holds the value a new element starts with. A
// transaction resets the values it knew of before it erases an element; a
// value set since then by someone else would be lost with the element, and
// running the erase backwards could not bring it back.
bool holds_start_values(ObjectManager &object_manager, std::int64_t elem_ref) {
  bool start_flag = true;
  auto check = [&](std::int64_t ref) {
    const Object *const object = object_manager.get_object(ref);
    if (object == nullptr || !start_flag) {
      return;
    }
    if (const auto *m = dynamic_cast<const Int64 *>(object)) {
      start_flag = static_cast<std::int64_t>(*m) == 0;
    } else if (const auto *f = dynamic_cast<const Float64 *>(object)) {
      start_flag = Float64::same(static_cast<double>(*f), 0.0);
    } else if (const auto *b = dynamic_cast<const Bool *>(object)) {
      start_flag = !static_cast<bool>(*b);
    } else if (const auto *e = dynamic_cast<const EnumMaster *>(object)) {
      start_flag = e->get() == 0;
    } else if (const auto *r = dynamic_cast<const ObjectRefMaster *>(object)) {
      start_flag = r->get() == 0;
    } else if (const auto *blob = dynamic_cast<const Blob *>(object)) {
      start_flag = blob->get().empty();
    }
  };
  ObjectTravelAgency(object_manager).travel(elem_ref, 0, check);
  return start_flag;
}

} // namespace


template <class MasterT, class Texts, class Apply>
int VirtualMachine::change_container(Change change, std::int64_t container_ref, const Texts &t,
                                     std::int64_t elem_ref, std::uint32_t class_id, int bad_elem_code,
                                     Apply apply) {
  Object *object = _object_manager.get_object(container_ref);
  if (is_conflict_marking()) {
    mark(container_ref);
    return 0;
  }
  if (object == nullptr) {
    if (auto *r = report(Err_VM_BAD_ACCESS, t.missing)) {
      r->arg(container_ref);
    }
    return missing_code(Err_VM_BAD_ACCESS);
  }
  auto *container = dynamic_cast<MasterT *>(object);
  const ClassDescManager &registry = ClassDescManager::use_instance();
  // The class id comes from elsewhere: an unknown one is a wrong class.
  if (container == nullptr || !registry.is_class_id_valid(static_cast<int>(class_id))) {
    if (auto *r = report(Err_VM_BAD_TYPE, t.cls)) {
      r->arg(object->who()).arg(container == nullptr ? class_name(*object) : class_name(static_cast<int>(class_id)));
    }
    return Err_VM_BAD_TYPE;
  }
  const int elem_class_id = container->get_element_class_id();
  if (!registry.is_class_id_inheriting_from_class_id(static_cast<int>(class_id), elem_class_id)) {
    if (auto *r = report(bad_elem_code, t.base)) {
      r->arg(object->who()).arg(class_name(static_cast<int>(class_id))).arg(class_name(elem_class_id));
    }
    return bad_elem_code;
  }
  // A class declared abstract is never made, so a peer's insert cannot leave
  // a half object.
  if (change == Change::insert && registry.get(static_cast<int>(class_id)).is_instantiation_forbidden()) {
    if (auto *r = report(Err_VM_BAD_TYPE, "insert: %1% %2% cannot be instantiated")) {
      r->arg(object->who()).arg(class_name(static_cast<int>(class_id)));
    }
    return Err_VM_BAD_TYPE;
  }
  if (change == Change::erase && !holds_start_values(_object_manager, elem_ref)) {
    if (auto *r = report(Err_VM_VALUE_COLLISION, t.container)) {
      r->arg(object->who());
    }
    return Err_VM_VALUE_COLLISION;
  }
  const int rc = apply(*container);
  if (rc != 0) {
    if (auto *r = report(rc, t.container)) {
      r->arg(object->who());
    }
    return missing_code(rc);
  }
  if (change == Change::insert && _object_manager.get_object(elem_ref) == nullptr) {
    if (t.pointed != nullptr) {
      if (auto *r = report(Err_VM_INTERNAL_SYSTEM_ERROR, t.pointed)) {
        r->arg(object->who());
      }
    }
    return Err_VM_INTERNAL_SYSTEM_ERROR;
  }
  return 0;
}

int VirtualMachine::change_array(Change change, std::int64_t array_ref, const BinaryKey &key,
                                 std::int64_t elem_ref, std::uint32_t class_id) {
  const bool insert_flag = change == Change::insert;
  return change_container<ArrayMaster>(
      change, array_ref, insert_flag ? insert_array_texts : erase_array_texts, elem_ref, class_id,
      Err_VM_ARRAY_BAD_ELEMENT_TYPE, [&](ArrayMaster &array) {
        return insert_flag ? array.insert_no_notification(key, elem_ref, static_cast<int>(class_id), is_tolerant())
                           : array.erase_no_notification(key, elem_ref, is_tolerant());
      });
}

int VirtualMachine::insert_array(std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                 std::uint32_t class_id) {
  return change_array(Change::insert, array_ref, key, elem_ref, class_id);
}

int VirtualMachine::erase_array(std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                std::uint32_t class_id) {
  return change_array(Change::erase, array_ref, key, elem_ref, class_id);
}

int VirtualMachine::move_array(std::int64_t dst_ref, const BinaryKey &dst_key, std::int64_t src_ref,
                               const BinaryKey &src_key) {
  if (is_conflict_marking()) {
    mark(dst_ref);
    if (src_ref != dst_ref) {
      mark(src_ref);
    }
    return 0;
  }
  ArrayMaster *dst_ptr = nullptr;
  ArrayMaster *src_ptr = nullptr;
  if (const int rc = use_container(dst_ref, "move_array: %1m16rw0X% dst", "move_array: %1% got %2% dst", dst_ptr);
      rc != 0) {
    return rc;
  }
  if (const int rc = use_container(src_ref, "move_array: %1m16rw0X% src", "move_array: %1% got %2% src", src_ptr);
      rc != 0) {
    return rc;
  }
  ArrayMaster &dst = *dst_ptr;
  ArrayMaster &src = *src_ptr;
  if (dst.get_element_class_id() != src.get_element_class_id()) {
    if (auto *r = report(Err_VM_ARRAY_BAD_ELEMENT_TYPE, "move_array: %1% %2% != %3%")) {
      r->arg(dst.who()).arg(class_name(src.get_element_class_id())).arg(class_name(dst.get_element_class_id()));
    }
    return Err_VM_ARRAY_BAD_ELEMENT_TYPE;
  }
  const int rc = src.move_no_notification(&dst, dst_key, src_key, is_tolerant());
  if (rc != 0) {
    if (auto *r = report(rc, "move_array: %1%")) {
      r->arg(src.who());
    }
    return missing_code(rc);
  }
  return 0;
}

// --- Collections --------------------------------------------------------------

int VirtualMachine::change_collection(Change change, std::int64_t coll_ref, std::int64_t elem_ref,
                                      std::uint32_t class_id) {
  const bool insert_flag = change == Change::insert;
  return change_container<CollectionMaster>(
      change, coll_ref, insert_flag ? insert_collection_texts : erase_collection_texts, elem_ref, class_id,
      Err_VM_COLLECTION_BAD_ELEMENT_TYPE, [&](CollectionMaster &coll) {
        return insert_flag ? coll.insert_no_notification(elem_ref, static_cast<int>(class_id), is_tolerant())
                           : coll.erase_no_notification(elem_ref, is_tolerant());
      });
}

int VirtualMachine::insert_collection(std::int64_t coll_ref, std::int64_t elem_ref, std::uint32_t class_id) {
  return change_collection(Change::insert, coll_ref, elem_ref, class_id);
}

int VirtualMachine::erase_collection(std::int64_t coll_ref, std::int64_t elem_ref, std::uint32_t class_id) {
  return change_collection(Change::erase, coll_ref, elem_ref, class_id);
}

int VirtualMachine::move_collection(std::int64_t dst_ref, std::int64_t src_ref, std::int64_t elem_ref) {
  if (is_conflict_marking()) {
    mark(dst_ref);
    if (src_ref != dst_ref) {
      mark(src_ref);
    }
    mark(elem_ref);
    return 0;
  }
  CollectionMaster *src_ptr = nullptr;
  CollectionMaster *dst_ptr = nullptr;
  if (const int rc =
          use_container(src_ref, "move_collection: %1m16rw0X% src", "move_collection: %1% got %2% src", src_ptr);
      rc != 0) {
    return rc;
  }
  if (const int rc =
          use_container(dst_ref, "move_collection: %1m16rw0X% dst", "move_collection: %1% got %2% dst", dst_ptr);
      rc != 0) {
    return rc;
  }
  CollectionMaster &src = *src_ptr;
  CollectionMaster &dst = *dst_ptr;
  const int elem_class_id = dst.get_element_class_id();
  if (src.get_element_class_id() != elem_class_id) {
    if (auto *r = report(Err_VM_COLLECTION_BAD_ELEMENT_TYPE, "move_collection: %1% %2% != %3%")) {
      r->arg(dst.who()).arg(class_name(src.get_element_class_id())).arg(class_name(elem_class_id));
    }
    return Err_VM_COLLECTION_BAD_ELEMENT_TYPE;
  }
  Object *element = _object_manager.get_object(elem_ref);
  if (element == nullptr) {
    if (auto *r = report(Err_VM_BAD_ACCESS, "move_collection: %1m16rw0X% pointed")) {
      r->arg(elem_ref);
    }
    return missing_code(Err_VM_BAD_ACCESS);
  }
  const int element_class_id = element->get_cdm() != nullptr ? element->get_cdm()->get_class_id() : 0;
  if (!ClassDescManager::use_instance().is_class_id_inheriting_from_class_id(element_class_id, elem_class_id)) {
    if (auto *r = report(Err_VM_COLLECTION_BAD_ELEMENT_TYPE, "move_collection: %1% %2% not a base of %3%")) {
      r->arg(element->who()).arg(class_name(*element)).arg(class_name(elem_class_id));
    }
    return Err_VM_COLLECTION_BAD_ELEMENT_TYPE;
  }
  const int rc = src.move_no_notification(&dst, element, is_tolerant());
  if (rc != 0) {
    if (auto *r = report(rc, "move_collection: %1%")) {
      r->arg(src.who());
    }
    return missing_code(rc);
  }
  return 0;
}

} // namespace kiv::vorl
