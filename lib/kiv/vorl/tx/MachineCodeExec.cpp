// Execution, auto-correction and inversion of compiled machine code.

#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/InstructionLayout.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"

namespace kiv::vorl {

namespace {

namespace ins = instruction;

// Restores the machine's own report when an instruction is done.
class BindGuard {
public:
  BindGuard(VirtualMachine &vm, ValidationReportWriter *report_ptr) : _vm(vm), _saved_ptr(vm.get_report()) {
    if (report_ptr != nullptr) {
      _vm.bind(report_ptr);
    }
  }
  ~BindGuard() { _vm.bind(_saved_ptr); }
  BindGuard(const BindGuard &) = delete;
  BindGuard &operator=(const BindGuard &) = delete;

private:
  VirtualMachine &_vm;
  ValidationReportWriter *const _saved_ptr;
};

void append(MachineCode::Buffer &out, const std::uint8_t *ptr, std::size_t len) {
  if (len != 0) {
    out.insert(out.end(), ptr, ptr + len);
  }
}

} // namespace

int MachineCode::vm_result(int rc) const { return (_mode == Mode_NO_FAULT && rc != 0) ? Err_VM_INTERNAL_SYSTEM_ERROR : rc; }

int MachineCode::exec_fail(int code, const char *text) const {
  if (_report_ptr != nullptr) {
    _report_ptr->print_execution_error(code, text);
  }
  return code;
}

std::uint32_t MachineCode::get_opcode_end(std::uint32_t idx) const {
  return idx + 1 < _pos_arr.size() ? _pos_arr[idx + 1] : _data_size;
}

int MachineCode::exec(VirtualMachine &vm, std::int32_t idx, bool forward_flag) {
  if (idx < 0 || static_cast<std::uint32_t>(idx) >= _pos_arr.size()) {
    return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec");
  }
  const auto i = static_cast<std::uint32_t>(idx);
  const std::uint32_t start = _pos_arr[i];
  Buffer fix;
  int rc = 0;
  {
    BindGuard guard(vm, _report_ptr);
    rc = exec_opcode(vm, start, forward_flag, fix);
  }
  if (!is_auto_correct()) {
    return rc;
  }
  // Auto-correction: the corrected transaction keeps forward order, so the
  // pieces of a reverse execution (last instruction first) go in front.
  Buffer &corrected = *_corrected_data_sptr;
  auto add = [&](const std::uint8_t *ptr, std::size_t len) {
    if (forward_flag) {
      put_reverse_pieces_in_front();
      append(corrected, ptr, len);
    } else if (len != 0) {
      append(_reverse_piece_data, ptr, len);
      _reverse_piece_len_arr.push_back(static_cast<std::uint32_t>(len));
    }
  };
  switch (rc) {
  case 0:
    add(_data_ptr + start, get_opcode_end(i) - start);
    return 0;
  case Err_VM_CORRECT_REMOVE_OPCODE:
    _corrected_flag = true;
    return 0;
  case Err_VM_CORRECT_OLD_VAL:
    add(fix.data(), fix.size());
    _corrected_flag = true;
    return 0;
  default:
    // Containers included: an instruction that was not applied must not be
    // passed on as if it had been, or the replicas drift apart.
    return rc;
  }
}

int MachineCode::exec_opcode(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix) {
  switch (_data_ptr[pos] & ins::target_mask) {
  case Target_BOOL:
  case Target_INT64:
  case Target_ENUM:
  case Target_FLOAT64:
  case Target_OBJECT_REF:
    return exec_opcode_set(vm, pos, forward_flag, fix);
  case Target_BLOB:
    return exec_opcode_blob(vm, pos, forward_flag, fix);
  case Target_ARRAY:
    return exec_opcode_array(vm, pos, forward_flag);
  case Target_COLLECTION:
    return exec_opcode_collection(vm, pos, forward_flag);
  case Target_CUE:
    return exec_opcode_cue(vm, pos, forward_flag);
  default:
    return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode");
  }
}

template <class V, class Set, class Build>
int MachineCode::exec_set_value(VirtualMachine &vm, std::int64_t ref, std::uint32_t p, bool forward_flag, Buffer &fix,
                                int (MachineCode::*read)(std::uint32_t &, V &) const, Set set, Build build) {
  V new_val{};
  V old_val{};
  int rc = 0;
  if ((rc = (this->*read)(p, new_val)) != 0 || (rc = (this->*read)(p, old_val)) != 0) {
    return rc;
  }
  const V value = forward_flag ? new_val : old_val;
  V expected = forward_flag ? old_val : new_val;
  rc = vm_result((vm.*set)(ref, value, expected));
  if (rc == Err_VM_CORRECT_OLD_VAL) {
    if (forward_flag) {
      build(fix, ref, expected, value);
    } else {
      build(fix, ref, old_val, expected);
    }
  }
  return rc;
}

int MachineCode::exec_opcode_set(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix) {
  const std::uint8_t code = _data_ptr[pos];
  // Compilation let only the set operation through; bytes handed to exec
  // without it are checked here again.
  if ((code & ins::command_mask) != Command_SET) {
    return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode");
  }
  std::uint32_t p = pos + ins::at_ref;
  std::int64_t ref = 0;
  int rc = read_s64(p, ref);
  if (rc != 0) {
    return rc;
  }
  switch (code & ins::target_mask) {
  case Target_BOOL:
    return exec_set_value(vm, ref, p, forward_flag, fix, &MachineCode::read_u8, &VirtualMachine::set_bool,
                          &build_bool_set);
  case Target_FLOAT64:
    return exec_set_value(vm, ref, p, forward_flag, fix, &MachineCode::read_f64, &VirtualMachine::set_float64,
                          &build_float64_set);
  case Target_INT64:
    return exec_set_value(vm, ref, p, forward_flag, fix, &MachineCode::read_s64, &VirtualMachine::set_int64,
                          &build_int64_set);
  case Target_ENUM:
    return exec_set_value(vm, ref, p, forward_flag, fix, &MachineCode::read_s64, &VirtualMachine::set_enum,
                          &build_enum_set);
  default:
    return exec_set_value(vm, ref, p, forward_flag, fix, &MachineCode::read_s64, &VirtualMachine::set_object_ref,
                          &build_object_ref_set);
  }
}

int MachineCode::exec_opcode_blob(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix) {
  const unsigned command = _data_ptr[pos] & ins::command_mask;
  std::uint32_t p = pos + ins::at_ref;
  std::int64_t ref = 0;
  int rc = read_s64(p, ref);
  if (rc != 0) {
    return rc;
  }
  if (command == Command_SET) {
    std::uint32_t new_len = 0;
    std::uint32_t old_len = 0;
    const std::uint8_t *new_ptr = nullptr;
    const std::uint8_t *old_ptr = nullptr;
    if ((rc = read_u32(p, new_len)) != 0) {
      return rc;
    }
    if (new_len > Limit_BLOB_SIZE) {
      return exec_fail(Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_blob size > Limit_BLOB_SIZE");
    }
    if ((rc = read_bytes(p, new_len, new_ptr)) != 0 || (rc = read_u32(p, old_len)) != 0) {
      return rc;
    }
    if (old_len > Limit_BLOB_SIZE) {
      return exec_fail(Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_blob old_size > Limit_BLOB_SIZE");
    }
    if ((rc = read_bytes(p, old_len, old_ptr)) != 0) {
      return rc;
    }
    const std::uint32_t value_len = forward_flag ? new_len : old_len;
    const std::uint8_t *value_ptr = forward_flag ? new_ptr : old_ptr;
    const std::uint32_t expected_len = forward_flag ? old_len : new_len;
    const std::uint8_t *expected_ptr = forward_flag ? old_ptr : new_ptr;
    if (!is_auto_correct()) {
      return vm_result(vm.set_blob(ref, value_len, value_ptr, expected_len, expected_ptr));
    }
    Buffer expected(expected_ptr, expected_ptr + expected_len);
    rc = vm.set_blob(ref, value_len, value_ptr, expected);
    if (rc == Err_VM_CORRECT_OLD_VAL) {
      const auto found_len = static_cast<std::uint32_t>(expected.size());
      if (forward_flag) {
        build_blob_set(fix, ref, expected.data(), found_len, new_ptr, new_len);
      } else {
        build_blob_set(fix, ref, old_ptr, old_len, expected.data(), found_len);
      }
    }
    return rc;
  }
  if (command == Command_SUBSET) {
    std::uint32_t at = 0;
    std::uint32_t len = 0;
    const std::uint8_t *new_ptr = nullptr;
    const std::uint8_t *old_ptr = nullptr;
    if ((rc = read_u32(p, at)) != 0 || (rc = read_u32(p, len)) != 0) {
      return rc;
    }
    if (len > Limit_BLOB_SIZE) {
      return exec_fail(Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_blob size > Limit_BLOB_SIZE");
    }
    if (len == 0) {
      return exec_fail(Err_VM_VOID_INSTRUCTION, "MachineCode::exec_opcode_blob size == 0");
    }
    if ((rc = read_bytes(p, len, new_ptr)) != 0 || (rc = read_bytes(p, len, old_ptr)) != 0) {
      return rc;
    }
    const std::uint8_t *value_ptr = forward_flag ? new_ptr : old_ptr;
    const std::uint8_t *expected_ptr = forward_flag ? old_ptr : new_ptr;
    if (!is_auto_correct()) {
      return vm_result(vm.subset_blob(ref, at, len, value_ptr, expected_ptr));
    }
    Buffer expected(expected_ptr, expected_ptr + len);
    rc = vm.subset_blob(ref, at, len, value_ptr, expected);
    if (rc == Err_VM_CORRECT_OLD_VAL) {
      if (forward_flag) {
        build_blob_subset(fix, ref, at, len, expected.data(), new_ptr);
      } else {
        build_blob_subset(fix, ref, at, len, old_ptr, expected.data());
      }
    }
    return rc;
  }
  return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode_blob");
}

int MachineCode::exec_opcode_array(VirtualMachine &vm, std::uint32_t pos, bool forward_flag) {
  const unsigned command = _data_ptr[pos] & ins::command_mask;
  std::uint32_t p = pos + ins::at_ref;
  int rc = 0;
  // Reads a ref and a key (byte count, bytes).
  auto read_ref_key = [&](std::int64_t &ref, BinaryKey &key) {
    std::uint32_t key_len = 0;
    const std::uint8_t *key_ptr = nullptr;
    int r = 0;
    if ((r = read_s64(p, ref)) != 0 || (r = read_u32(p, key_len)) != 0 || (r = read_bytes(p, key_len, key_ptr)) != 0) {
      return r;
    }
    return key.read(key_ptr, key_len, is_safe());
  };
  if (command == Command_INSERT || command == Command_ERASE) {
    std::int64_t array_ref = 0;
    BinaryKey key;
    std::int64_t elem_ref = 0;
    std::uint32_t class_id = 0;
    if ((rc = read_ref_key(array_ref, key)) != 0 || (rc = read_s64(p, elem_ref)) != 0 ||
        (rc = read_u32(p, class_id)) != 0) {
      return rc;
    }
    const bool insert_flag = (command == Command_INSERT) == forward_flag;
    return vm_result(insert_flag ? vm.insert_array(array_ref, key, elem_ref, class_id)
                                 : vm.erase_array(array_ref, key, elem_ref, class_id));
  }
  if (command == Command_MOVE) {
    std::int64_t dst_ref = 0;
    std::int64_t src_ref = 0;
    BinaryKey dst_key;
    BinaryKey src_key;
    if ((rc = read_ref_key(dst_ref, dst_key)) != 0 || (rc = read_ref_key(src_ref, src_key)) != 0) {
      return rc;
    }
    return vm_result(forward_flag ? vm.move_array(dst_ref, dst_key, src_ref, src_key)
                                  : vm.move_array(src_ref, src_key, dst_ref, dst_key));
  }
  return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode");
}

int MachineCode::exec_opcode_collection(VirtualMachine &vm, std::uint32_t pos, bool forward_flag) {
  const unsigned command = _data_ptr[pos] & ins::command_mask;
  std::uint32_t p = pos + ins::at_ref;
  int rc = 0;
  if (command == Command_INSERT || command == Command_ERASE) {
    std::int64_t coll_ref = 0;
    std::int64_t elem_ref = 0;
    std::uint32_t class_id = 0;
    if ((rc = read_s64(p, coll_ref)) != 0 || (rc = read_s64(p, elem_ref)) != 0 || (rc = read_u32(p, class_id)) != 0) {
      return rc;
    }
    const bool insert_flag = (command == Command_INSERT) == forward_flag;
    return vm_result(insert_flag ? vm.insert_collection(coll_ref, elem_ref, class_id)
                                 : vm.erase_collection(coll_ref, elem_ref, class_id));
  }
  if (command == Command_MOVE) {
    std::int64_t dst_ref = 0;
    std::int64_t src_ref = 0;
    std::int64_t elem_ref = 0;
    if ((rc = read_s64(p, dst_ref)) != 0 || (rc = read_s64(p, src_ref)) != 0 || (rc = read_s64(p, elem_ref)) != 0) {
      return rc;
    }
    return vm_result(forward_flag ? vm.move_collection(dst_ref, src_ref, elem_ref)
                                  : vm.move_collection(src_ref, dst_ref, elem_ref));
  }
  return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode");
}

int MachineCode::exec_opcode_cue(VirtualMachine &vm, std::uint32_t pos, bool forward_flag) {
  if ((_data_ptr[pos] & ins::command_mask) != Command_SET) {
    return exec_fail(Err_VM_INTERNAL_SYSTEM_ERROR, "MachineCode::exec_opcode");
  }
  std::uint32_t p = pos + ins::at_ref;
  std::int64_t ref = 0;
  std::uint32_t len = 0;
  const std::uint8_t *data_ptr = nullptr;
  int rc = 0;
  if ((rc = read_s64(p, ref)) != 0 || (rc = read_u32(p, len)) != 0) {
    return rc;
  }
  if (len > Limit_BLOB_SIZE) {
    return exec_fail(Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_cue size > Limit_BLOB_SIZE");
  }
  if ((rc = read_bytes(p, len, data_ptr)) != 0) {
    return rc;
  }
  return vm_result(vm.set_cue(ref, len, data_ptr, forward_flag));
}

// --- Inversion ----------------------------------------------------------------

void MachineCode::inverse_one(std::uint32_t idx, Buffer &out) const {
  const std::uint32_t pos = _pos_arr[idx];
  const std::uint32_t end = get_opcode_end(idx);
  const std::uint8_t code = _data_ptr[pos];
  std::uint32_t p = pos + ins::at_ref;
  std::int64_t ref = 0;
  // A field that cannot be read skips the instruction; reads stay inside.
  auto s64 = [&](std::int64_t &v) { return read_s64(p, v) == 0; };
  auto u32 = [&](std::uint32_t &v) { return read_u32(p, v) == 0; };
  auto bytes = [&](std::uint32_t len, const std::uint8_t *&ptr) { return read_bytes(p, len, ptr) == 0; };
  switch (code) {
  case ins::op_bool_set: {
    std::uint8_t new_val = 0;
    std::uint8_t old_val = 0;
    if (s64(ref) && read_u8(p, new_val) == 0 && read_u8(p, old_val) == 0) {
      build_bool_set(out, ref, new_val != 0, old_val != 0);
    }
    break;
  }
  case ins::op_int64_set:
  case ins::op_enum_set:
  case ins::op_object_ref_set:
  case ins::op_float64_set: {
    // Same layout for all four: the values' 8 bytes are exchanged as they are.
    std::int64_t new_val = 0;
    std::int64_t old_val = 0;
    if (s64(ref) && s64(new_val) && s64(old_val)) {
      kiv::util::BinaryStreamOutput w(out);
      w.write(code);
      w.write(ref);
      w.write(old_val);
      w.write(new_val);
    }
    break;
  }
  case ins::op_blob_set: {
    std::uint32_t new_len = 0;
    std::uint32_t old_len = 0;
    const std::uint8_t *new_ptr = nullptr;
    const std::uint8_t *old_ptr = nullptr;
    if (s64(ref) && u32(new_len) && bytes(new_len, new_ptr) && u32(old_len) && bytes(old_len, old_ptr)) {
      build_blob_set(out, ref, new_ptr, new_len, old_ptr, old_len);
    }
    break;
  }
  case ins::op_blob_subset: {
    std::uint32_t at = 0;
    std::uint32_t len = 0;
    const std::uint8_t *new_ptr = nullptr;
    const std::uint8_t *old_ptr = nullptr;
    if (s64(ref) && u32(at) && u32(len) && bytes(len, new_ptr) && bytes(len, old_ptr)) {
      build_blob_subset(out, ref, at, len, new_ptr, old_ptr);
    }
    break;
  }
  case ins::op_array_insert:
  case ins::op_array_erase:
  case ins::op_collection_insert:
  case ins::op_collection_erase: {
    // Same fields, the other operation.
    const std::uint8_t *rest = nullptr;
    const std::uint32_t rest_len = end > p ? end - p : 0;
    if (rest_len != 0 && bytes(rest_len, rest)) {
      out.push_back(ins::layout_of(code)->inverse_op);
      append(out, rest, rest_len);
    }
    break;
  }
  case ins::op_array_move: {
    // Destination (ref, key) and source (ref, key) exchanged, bytes as they are.
    std::int64_t dst_ref = 0;
    std::int64_t src_ref = 0;
    std::uint32_t dst_len = 0;
    std::uint32_t src_len = 0;
    const std::uint8_t *dst_key = nullptr;
    const std::uint8_t *src_key = nullptr;
    if (s64(dst_ref) && u32(dst_len) && bytes(dst_len, dst_key) && s64(src_ref) && u32(src_len) &&
        bytes(src_len, src_key)) {
      kiv::util::BinaryStreamOutput w(out);
      w.write(code);
      w.write(src_ref);
      w.write(src_len);
      w.write(src_key, src_len);
      w.write(dst_ref);
      w.write(dst_len);
      w.write(dst_key, dst_len);
    }
    break;
  }
  case ins::op_collection_move: {
    std::int64_t dst_ref = 0;
    std::int64_t src_ref = 0;
    std::int64_t elem_ref = 0;
    if (s64(dst_ref) && s64(src_ref) && s64(elem_ref)) {
      build_collection_move(out, dst_ref, elem_ref, src_ref);
    }
    break;
  }
  default:
    // Cues have no inverse; anything else cannot be read.
    break;
  }
}

void MachineCode::inverse(Buffer &out) {
  if (_data_size == 0) {
    return;
  }
  set_mode_no_fault();
  if (_pos_arr.empty() && compile() != 0) {
    return;
  }
  // Each inverse goes in front of the ones before it: build them in order,
  // then place the pieces last first.
  std::vector<Buffer> pieces;
  pieces.reserve(_pos_arr.size());
  for (std::uint32_t i = 0; i < _pos_arr.size(); ++i) {
    Buffer piece;
    inverse_one(i, piece);
    pieces.push_back(std::move(piece));
  }
  Buffer result;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    append(result, it->data(), it->size());
  }
  out.insert(out.begin(), result.begin(), result.end());
}

} // namespace kiv::vorl
