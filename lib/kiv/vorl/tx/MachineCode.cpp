#include "kiv/vorl/tx/MachineCode.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/out/PrintNa.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"

namespace kiv::vorl {

namespace {

using kiv::util::BinaryStreamOutput;

std::uint8_t opcode(MachineCode::Target target, MachineCode::Command command) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(target) | static_cast<unsigned>(command));
}

void write_set_head(BinaryStreamOutput &out, MachineCode::Target target, std::int64_t ref) {
  out.write(opcode(target, MachineCode::Command_SET));
  out.write(ref);
}

void build_array_change(MachineCode::Buffer &buf, MachineCode::Command command, std::int64_t array_ref,
                        const BinaryKey &key, std::int64_t elem_ref, std::uint32_t class_id) {
  BinaryStreamOutput out(buf);
  out.write(opcode(MachineCode::Target_ARRAY, command));
  out.write(array_ref);
  key.write(out);
  out.write(elem_ref);
  out.write(class_id);
}

void build_collection_change(MachineCode::Buffer &buf, MachineCode::Command command, std::int64_t coll_ref,
                             std::int64_t elem_ref, std::uint32_t class_id) {
  BinaryStreamOutput out(buf);
  out.write(opcode(MachineCode::Target_COLLECTION, command));
  out.write(coll_ref);
  out.write(elem_ref);
  out.write(class_id);
}

const char *target_mnemonic(unsigned type) {
  static const char *const names[] = {"BOL ", "I64 ", "ENU ", "F64 ", "BLO ", "ARR ", "COL ", "REF ", "CUE "};
  return type < sizeof(names) / sizeof(names[0]) ? names[type] : "??? ";
}

const char *command_mnemonic(unsigned command) {
  static const char *const names[] = {"SET ", "INS ", "ERS ", "MOV ", "SST "};
  return command >= 1 && command <= 5 ? names[command - 1] : "??? ";
}

} // namespace

// --- Builders ---------------------------------------------------------------

void MachineCode::build_bool_set(Buffer &buf, std::int64_t ref, bool old_val, bool new_val) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_BOOL, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_int64_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_INT64, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_enum_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_ENUM, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_float64_set(Buffer &buf, std::int64_t ref, double old_val, double new_val) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_FLOAT64, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_object_ref_set(Buffer &buf, std::int64_t ref, std::int64_t old_ref, std::int64_t new_ref) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_OBJECT_REF, ref);
  out.write(new_ref);
  out.write(old_ref);
}

void MachineCode::build_blob_set(Buffer &buf, std::int64_t ref, const std::uint8_t *old_ptr, std::uint32_t old_len,
                                 const std::uint8_t *new_ptr, std::uint32_t new_len) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_BLOB, ref);
  out.write(new_len);
  out.write(new_ptr, new_len);
  out.write(old_len);
  out.write(old_ptr, old_len);
}

void MachineCode::build_blob_subset(Buffer &buf, std::int64_t ref, std::uint32_t pos, std::uint32_t len,
                                    const std::uint8_t *old_ptr, const std::uint8_t *new_ptr) {
  BinaryStreamOutput out(buf);
  out.write(opcode(Target_BLOB, Command_SUBSET));
  out.write(ref);
  out.write(pos);
  out.write(len);
  out.write(new_ptr, len);
  out.write(old_ptr, len);
}

void MachineCode::build_array_insert(Buffer &buf, std::int64_t array_ref, const BinaryKey &key,
                                     std::int64_t elem_ref, std::uint32_t class_id) {
  build_array_change(buf, Command_INSERT, array_ref, key, elem_ref, class_id);
}

void MachineCode::build_array_erase(Buffer &buf, std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                    std::uint32_t class_id) {
  build_array_change(buf, Command_ERASE, array_ref, key, elem_ref, class_id);
}

void MachineCode::build_array_move(Buffer &buf, std::int64_t src_ref, const BinaryKey &src_key, std::int64_t dst_ref,
                                   const BinaryKey &dst_key) {
  BinaryStreamOutput out(buf);
  out.write(opcode(Target_ARRAY, Command_MOVE));
  out.write(dst_ref);
  dst_key.write(out);
  out.write(src_ref);
  src_key.write(out);
}

void MachineCode::build_collection_insert(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                          std::uint32_t class_id) {
  build_collection_change(buf, Command_INSERT, coll_ref, elem_ref, class_id);
}

void MachineCode::build_collection_erase(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                         std::uint32_t class_id) {
  build_collection_change(buf, Command_ERASE, coll_ref, elem_ref, class_id);
}

void MachineCode::build_collection_move(Buffer &buf, std::int64_t src_ref, std::int64_t elem_ref,
                                        std::int64_t dst_ref) {
  BinaryStreamOutput out(buf);
  out.write(opcode(Target_COLLECTION, Command_MOVE));
  out.write(dst_ref);
  out.write(src_ref);
  out.write(elem_ref);
}

void MachineCode::build_cue(Buffer &buf, std::int64_t ref, const std::uint8_t *data_ptr, std::uint32_t len) {
  BinaryStreamOutput out(buf);
  write_set_head(out, Target_CUE, ref);
  out.write(len);
  out.write(data_ptr, len);
}

// --- Object -----------------------------------------------------------------

MachineCode::MachineCode(const std::uint8_t *data_ptr, std::uint32_t data_size)
    : _data_ptr(data_ptr), _data_size(data_ptr == nullptr ? 0 : data_size) {}

void MachineCode::set_mode_auto_correct() {
  _mode = Mode_AUTO_CORRECT;
  _corrected_data_sptr = kiv::mem::SharedPtr<Buffer>(new Buffer);
  _corrected_flag = false;
  _reverse_piece_data.clear();
  _reverse_piece_len_arr.clear();
}

void MachineCode::put_reverse_pieces_in_front() const {
  if (_reverse_piece_len_arr.empty() || _corrected_data_sptr.get() == nullptr) {
    return;
  }
  Buffer &corrected = *_corrected_data_sptr;
  Buffer front;
  front.reserve(_reverse_piece_data.size() + corrected.size());
  std::size_t end = _reverse_piece_data.size();
  for (auto it = _reverse_piece_len_arr.rbegin(); it != _reverse_piece_len_arr.rend(); ++it) {
    const std::size_t start = end - *it;
    front.insert(front.end(), _reverse_piece_data.begin() + static_cast<std::ptrdiff_t>(start),
                 _reverse_piece_data.begin() + static_cast<std::ptrdiff_t>(end));
    end = start;
  }
  front.insert(front.end(), corrected.begin(), corrected.end());
  corrected.swap(front);
  _reverse_piece_data.clear();
  _reverse_piece_len_arr.clear();
}

// --- Typed reads ------------------------------------------------------------

std::uint64_t MachineCode::peek(std::uint32_t pos, std::uint32_t n) const {
  std::uint64_t val = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    val = (val << 8) | _data_ptr[pos + i];
  }
  return val;
}

int MachineCode::read_fail() const {
  if (_report_ptr != nullptr) {
    _report_ptr->print_execution_error(Err_VM_BOOTLEG, "MachineCode::read");
  }
  return is_safe() ? Err_VM_BOOTLEG : Err_VM_INTERNAL_SYSTEM_ERROR;
}

int MachineCode::read_u8(std::uint32_t &pos, std::uint8_t &val) const {
  if (!fits(pos, 1)) {
    return read_fail();
  }
  val = _data_ptr[pos];
  pos += 1;
  return 0;
}

int MachineCode::read_u32(std::uint32_t &pos, std::uint32_t &val) const {
  if (!fits(pos, 4)) {
    return read_fail();
  }
  val = static_cast<std::uint32_t>(peek(pos, 4));
  pos += 4;
  return 0;
}

int MachineCode::read_s64(std::uint32_t &pos, std::int64_t &val) const {
  if (!fits(pos, 8)) {
    return read_fail();
  }
  val = static_cast<std::int64_t>(peek(pos, 8));
  pos += 8;
  return 0;
}

int MachineCode::read_f64(std::uint32_t &pos, double &val) const {
  if (!fits(pos, 8)) {
    return read_fail();
  }
  val = std::bit_cast<double>(peek(pos, 8));
  pos += 8;
  return 0;
}

int MachineCode::read_bytes(std::uint32_t &pos, std::uint32_t len, const std::uint8_t *&ptr) const {
  if (!fits(pos, len)) {
    return read_fail();
  }
  ptr = _data_ptr + pos;
  pos += len;
  return 0;
}

// --- Compilation ------------------------------------------------------------

int MachineCode::compile_fail(int safe_code) {
  return is_safe() ? safe_code : Err_VM_INTERNAL_SYSTEM_ERROR;
}

int MachineCode::compile_one(std::uint32_t pos, std::uint64_t &next) {
  // Positions are 64-bit: lengths from the stream may be as large as the
  // 32-bit range and must not wrap a position back inside the bytes.
  const std::uint64_t size = _data_size;
  const unsigned type = _data_ptr[pos] >> 4;
  const unsigned command = _data_ptr[pos] & 0x0F;
  std::uint64_t p = std::uint64_t{pos} + 1;
  const int overrun = compile_fail(Err_VM_BOOTLEG);
  const int bad_command = compile_fail(Err_VM_ILLEGAL_OPERAND_COMMAND);
  const int empty_key = compile_fail(Err_VM_ARRAY_WRONG_KEY_SIZE);
  // A field that starts at q exists (at least one byte of it).
  auto inside = [&](std::uint64_t q) { return q < size; };
  auto read_len = [&](std::uint64_t q, std::uint32_t &len) {
    auto q32 = static_cast<std::uint32_t>(q);
    return read_u32(q32, len);
  };

  switch (type << 4) {
  case Target_BOOL:
    if (command != Command_SET) {
      return bad_command;
    }
    p += 10;
    break;
  case Target_INT64:
  case Target_ENUM:
  case Target_FLOAT64:
  case Target_OBJECT_REF:
    if (command != Command_SET) {
      return bad_command;
    }
    p += 24;
    break;
  case Target_BLOB:
    if (command == Command_SET) {
      if (!inside(p + 12)) {
        return overrun;
      }
      std::uint32_t new_len = 0;
      if (int rc = read_len(p + 8, new_len); rc != 0) {
        return rc;
      }
      p += 12 + std::uint64_t{new_len};
      if (p + 4 > size) {
        return overrun;
      }
      std::uint32_t old_len = 0;
      if (int rc = read_len(p, old_len); rc != 0) {
        return rc;
      }
      p += 4 + std::uint64_t{old_len};
    } else if (command == Command_SUBSET) {
      if (!inside(p + 8) || !inside(p + 16)) {
        return overrun;
      }
      std::uint32_t len = 0;
      if (int rc = read_len(p + 12, len); rc != 0) {
        return rc;
      }
      if (!inside(p + 16 + len)) {
        return overrun;
      }
      p += 16 + 2 * std::uint64_t{len};
    } else {
      return bad_command;
    }
    break;
  case Target_ARRAY:
    if (command == Command_INSERT || command == Command_ERASE) {
      if (!inside(p + 8)) {
        return overrun;
      }
      std::uint32_t key_len = 0;
      if (int rc = read_len(p + 8, key_len); rc != 0) {
        return rc;
      }
      if (key_len == 0) {
        return empty_key;
      }
      p += 12 + std::uint64_t{key_len} + 12;
    } else if (command == Command_MOVE) {
      if (!inside(p + 8)) {
        return overrun;
      }
      std::uint32_t dst_key_len = 0;
      if (int rc = read_len(p + 8, dst_key_len); rc != 0) {
        return rc;
      }
      if (dst_key_len == 0) {
        return empty_key;
      }
      p += 12 + std::uint64_t{dst_key_len} + 8;
      if (!inside(p)) {
        return overrun;
      }
      std::uint32_t src_key_len = 0;
      if (int rc = read_len(p, src_key_len); rc != 0) {
        return rc;
      }
      if (src_key_len == 0) {
        return empty_key;
      }
      p += 4 + std::uint64_t{src_key_len};
    } else {
      return bad_command;
    }
    break;
  case Target_COLLECTION:
    if (command == Command_INSERT || command == Command_ERASE) {
      p += 20;
    } else if (command == Command_MOVE) {
      p += 24;
    } else {
      return bad_command;
    }
    break;
  case Target_CUE: {
    if (command != Command_SET) {
      return bad_command;
    }
    if (p + 12 > size) {
      return overrun;
    }
    std::uint32_t len = 0;
    if (int rc = read_len(p + 8, len); rc != 0) {
      return rc;
    }
    p += 12 + std::uint64_t{len};
    break;
  }
  default:
    return compile_fail(Err_VM_ILLEGAL_OPERAND_TARGET);
  }
  if (p > size) {
    return overrun;
  }
  next = p;
  return 0;
}

int MachineCode::compile() {
  _pos_arr.clear();
  int rc = 0;
  if (_data_size == 0) {
    rc = Err_VM_BOOTLEG;
  } else {
    _pos_arr.push_back(0);
    std::uint32_t pos = 0;
    while (true) {
      std::uint64_t next = 0;
      rc = compile_one(pos, next);
      if (rc != 0 || next == _data_size) {
        break;
      }
      pos = static_cast<std::uint32_t>(next);
      _pos_arr.push_back(pos);
    }
  }
  if (rc != 0) {
    _pos_arr.clear();
    if (_report_ptr != nullptr) {
      _report_ptr->print_compile_error(rc);
    }
  }
  return rc;
}

// --- Element scan -----------------------------------------------------------

int MachineCode::get_container_elem(RefContainerElemMap &elem_map) {
  elem_map.clear();
  set_mode_no_fault();
  for (std::uint32_t start : _pos_arr) {
    const std::uint8_t op = _data_ptr[start];
    std::uint32_t pos = start + 1;
    std::int64_t parent_ref = 0;
    std::int64_t elem_ref = 0;
    BinaryKey key;
    int rc = 0;
    if (op == opcode(Target_ARRAY, Command_INSERT)) {
      std::uint32_t key_len = 0;
      const std::uint8_t *key_ptr = nullptr;
      if ((rc = read_s64(pos, parent_ref)) != 0 || (rc = read_u32(pos, key_len)) != 0 ||
          (rc = read_bytes(pos, key_len, key_ptr)) != 0 || (rc = key.read(key_ptr, key_len, true)) != 0 ||
          (rc = read_s64(pos, elem_ref)) != 0) {
        return rc;
      }
    } else if (op == opcode(Target_COLLECTION, Command_INSERT)) {
      if ((rc = read_s64(pos, parent_ref)) != 0 || (rc = read_s64(pos, elem_ref)) != 0) {
        return rc;
      }
    } else {
      continue;
    }
    // A second insert of the same element keeps the first entry.
    elem_map.try_emplace(elem_ref, ContainerElem{parent_ref, key, 0});
  }
  return get_value_elem(elem_map);
}

int MachineCode::get_value_elem(RefContainerElemMap &elem_map) {
  for (std::uint32_t start : _pos_arr) {
    const std::uint8_t op = _data_ptr[start];
    if (op != opcode(Target_INT64, Command_SET) && op != opcode(Target_FLOAT64, Command_SET)) {
      continue;
    }
    std::uint32_t pos = start + 1;
    std::int64_t ref = 0;
    if (int rc = read_s64(pos, ref); rc != 0) {
      return rc;
    }
    auto it = elem_map.find(ref);
    if (it == elem_map.end()) {
      continue;
    }
    // A float's bits are kept as they are.
    std::int64_t new_val = 0;
    if (int rc = read_s64(pos, new_val); rc != 0) {
      return rc;
    }
    it->second._val_i64 = new_val;
  }
  return 0;
}

// --- Dumps ------------------------------------------------------------------

void MachineCode::trace_hex_ascii() const {
  using kiv::odbg::Debugger;
  constexpr std::uint32_t per_line = 16;
  KIV_LOG(Debugger::Level_INFO, "*** Machine Code Dump Hex ***");
  for (std::uint32_t start = 0; start < _data_size; start += per_line) {
    // 16 × 2 digits + 4 group blanks + 1 blank + 16 characters.
    char line[64];
    std::uint32_t len = 0;
    for (std::uint32_t i = 0; i < per_line; ++i) {
      if (start + i < _data_size) {
        char hex[3] = {};
        kiv::txt::out::PrintNa p(hex, 2);
        p.print("%1m2rw0x%").arg(static_cast<unsigned>(_data_ptr[start + i]));
        line[len++] = hex[0];
        line[len++] = hex[1];
      } else {
        line[len++] = ' ';
        line[len++] = ' ';
      }
      if (i % 4 == 3) {
        line[len++] = ' ';
      }
    }
    line[len++] = ' ';
    for (std::uint32_t i = 0; i < per_line && start + i < _data_size; ++i) {
      const std::uint8_t c = _data_ptr[start + i];
      line[len++] = (c < 32 || c > 126) ? '.' : static_cast<char>(c);
    }
    line[len] = '\0';
    KIV_LOG(Debugger::Level_INFO, "%1%", static_cast<const char *>(line));
  }
}

std::uint64_t MachineCode::instruction_size(std::uint32_t pos) const {
  const std::uint64_t p = std::uint64_t{pos};
  const unsigned type = _data_ptr[pos] >> 4;
  const unsigned command = _data_ptr[pos] & 0x0F;
  // Length field at offset off of the instruction; false when it is not
  // there.
  auto len_at = [&](std::uint64_t off, std::uint64_t &len) {
    if (!fits(p + off, 4)) {
      return false;
    }
    len = peek(static_cast<std::uint32_t>(p + off), 4);
    return true;
  };
  std::uint64_t size = 0;
  std::uint64_t n1 = 0;
  std::uint64_t n2 = 0;
  switch (type << 4) {
  case Target_BOOL:
    size = 11;
    break;
  case Target_INT64:
  case Target_ENUM:
  case Target_FLOAT64:
  case Target_OBJECT_REF:
    size = 25;
    break;
  case Target_BLOB:
    if (command == Command_SUBSET) {
      if (!len_at(13, n1)) {
        return 0;
      }
      size = 17 + 2 * n1;
    } else {
      if (!len_at(9, n1) || !len_at(13 + n1, n2)) {
        return 0;
      }
      size = 17 + n1 + n2;
    }
    break;
  case Target_ARRAY:
    if (command == Command_MOVE) {
      if (!len_at(9, n1) || !len_at(21 + n1, n2)) {
        return 0;
      }
      size = 25 + n1 + n2;
    } else {
      if (!len_at(9, n1)) {
        return 0;
      }
      size = 25 + n1;
    }
    break;
  case Target_COLLECTION:
    size = command == Command_MOVE ? 25 : 21;
    break;
  case Target_CUE:
    if (!len_at(9, n1)) {
      return 0;
    }
    size = 13 + n1;
    break;
  default:
    return 0;
  }
  return fits(p, size) ? size : 0;
}

void MachineCode::trace_opcodes() const {
  using kiv::odbg::Debugger;
  std::uint32_t pos = 0;
  while (pos < _data_size) {
    const unsigned type = _data_ptr[pos] >> 4;
    const unsigned command = _data_ptr[pos] & 0x0F;
    char name[9] = {};
    kiv::txt::out::PrintNa p(name, 8);
    p.print("%1%%2%").arg(target_mnemonic(type)).arg(command_mnemonic(command));
    const bool known = type <= 8 && command >= 1 && command <= 5;
    const std::uint64_t size = known ? instruction_size(pos) : 0;
    if (size == 0) {
      KIV_LOG(Debugger::Level_INFO, "%1% FAILED", static_cast<const char *>(name));
      return;
    }
    KIV_LOG(Debugger::Level_INFO, "%1% OK", static_cast<const char *>(name));
    pos = static_cast<std::uint32_t>(pos + size);
  }
}

} // namespace kiv::vorl
