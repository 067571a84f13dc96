#include "kiv/vorl/tx/MachineCode.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/out/PrintNa.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"

#include <array>
#include <utility>

namespace kiv::vorl {

namespace {

using kiv::util::BinaryStreamOutput;
namespace ins = instruction;

void write_head(BinaryStreamOutput &out, std::uint8_t op, std::int64_t ref) {
  out.write(op);
  out.write(ref);
}

void build_array_change(MachineCode::Buffer &buf, std::uint8_t op, std::int64_t array_ref, const BinaryKey &key,
                        std::int64_t elem_ref, std::uint32_t class_id) {
  BinaryStreamOutput out(buf);
  write_head(out, op, array_ref);
  key.write(out);
  out.write(elem_ref);
  out.write(class_id);
}

void build_collection_change(MachineCode::Buffer &buf, std::uint8_t op, std::int64_t coll_ref, std::int64_t elem_ref,
                             std::uint32_t class_id) {
  BinaryStreamOutput out(buf);
  write_head(out, op, coll_ref);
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
  write_head(out, ins::op_bool_set, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_int64_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_int64_set, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_enum_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_enum_set, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_float64_set(Buffer &buf, std::int64_t ref, double old_val, double new_val) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_float64_set, ref);
  out.write(new_val);
  out.write(old_val);
}

void MachineCode::build_object_ref_set(Buffer &buf, std::int64_t ref, std::int64_t old_ref, std::int64_t new_ref) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_object_ref_set, ref);
  out.write(new_ref);
  out.write(old_ref);
}

void MachineCode::build_blob_set(Buffer &buf, std::int64_t ref, const std::uint8_t *old_ptr, std::uint32_t old_len,
                                 const std::uint8_t *new_ptr, std::uint32_t new_len) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_blob_set, ref);
  out.write(new_len);
  out.write(new_ptr, new_len);
  out.write(old_len);
  out.write(old_ptr, old_len);
}

void MachineCode::build_blob_subset(Buffer &buf, std::int64_t ref, std::uint32_t pos, std::uint32_t len,
                                    const std::uint8_t *old_ptr, const std::uint8_t *new_ptr) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_blob_subset, ref);
  out.write(pos);
  out.write(len);
  out.write(new_ptr, len);
  out.write(old_ptr, len);
}

void MachineCode::build_array_insert(Buffer &buf, std::int64_t array_ref, const BinaryKey &key,
                                     std::int64_t elem_ref, std::uint32_t class_id) {
  build_array_change(buf, ins::op_array_insert, array_ref, key, elem_ref, class_id);
}

void MachineCode::build_array_erase(Buffer &buf, std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                    std::uint32_t class_id) {
  build_array_change(buf, ins::op_array_erase, array_ref, key, elem_ref, class_id);
}

void MachineCode::build_array_move(Buffer &buf, std::int64_t src_ref, const BinaryKey &src_key, std::int64_t dst_ref,
                                   const BinaryKey &dst_key) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_array_move, dst_ref);
  dst_key.write(out);
  out.write(src_ref);
  src_key.write(out);
}

void MachineCode::build_collection_insert(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                          std::uint32_t class_id) {
  build_collection_change(buf, ins::op_collection_insert, coll_ref, elem_ref, class_id);
}

void MachineCode::build_collection_erase(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                         std::uint32_t class_id) {
  build_collection_change(buf, ins::op_collection_erase, coll_ref, elem_ref, class_id);
}

void MachineCode::build_collection_move(Buffer &buf, std::int64_t src_ref, std::int64_t elem_ref,
                                        std::int64_t dst_ref) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_collection_move, dst_ref);
  out.write(src_ref);
  out.write(elem_ref);
}

void MachineCode::build_cue(Buffer &buf, std::int64_t ref, const std::uint8_t *data_ptr, std::uint32_t len) {
  BinaryStreamOutput out(buf);
  write_head(out, ins::op_cue, ref);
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

inline int MachineCode::compile_count(const ins::Count &count, std::uint64_t start, std::uint64_t &runs) {
  // Positions are 64-bit: counts from the stream may be as large as the
  // 32-bit range and must not wrap a position back inside the bytes.
  const std::uint64_t at = start + count.at + runs;
  if (!fits(at, count.need)) {
    return compile_fail(Err_VM_BOOTLEG);
  }
  if (!fits(at, ins::count_size)) {
    // A count cut by the end fails in the reader's own words.
    auto at32 = static_cast<std::uint32_t>(at);
    std::uint32_t n = 0;
    return read_u32(at32, n);
  }
  const std::uint64_t n = peek(static_cast<std::uint32_t>(at), ins::count_size);
  if (count.key && n == 0) {
    return compile_fail(Err_VM_ARRAY_WRONG_KEY_SIZE);
  }
  runs += count.runs * n;
  return 0;
}

template <std::size_t Row> int MachineCode::compile_row(MachineCode &code, std::uint32_t pos, std::uint64_t &next) {
  constexpr ins::Layout layout = ins::layouts[Row];
  const std::uint64_t start = pos;
  std::uint64_t runs = 0;
  if constexpr (layout.count[0].runs != 0) {
    if (int rc = code.compile_count(layout.count[0], start, runs); rc != 0) {
      return rc;
    }
  }
  if constexpr (layout.count[1].runs != 0) {
    if (int rc = code.compile_count(layout.count[1], start, runs); rc != 0) {
      return rc;
    }
  }
  const std::uint64_t size = layout.size + runs;
  if (!code.fits(start, size)) {
    return code.compile_fail(Err_VM_BOOTLEG);
  }
  next = start + size;
  return 0;
}

namespace {

using CompileRow = int (*)(MachineCode &, std::uint32_t, std::uint64_t &);

} // namespace

// Opcode → the walk of its row, null outside the table.
struct MachineCode::CompileRows {
  template <std::size_t... Row> static constexpr std::array<CompileRow, 256> make(std::index_sequence<Row...>) {
    std::array<CompileRow, 256> rows{};
    ((rows[ins::layouts[Row].op] = &MachineCode::compile_row<Row>), ...);
    return rows;
  }
  static const std::array<CompileRow, 256> by_op;
};

constinit const std::array<CompileRow, 256> MachineCode::CompileRows::by_op =
    make(std::make_index_sequence<std::size(ins::layouts)>());

int MachineCode::compile_one(std::uint32_t pos, std::uint64_t &next) {
  const std::uint8_t op = _data_ptr[pos];
  if (const CompileRow walk = CompileRows::by_op[op]; walk != nullptr) {
    return walk(*this, pos, next);
  }
  return compile_fail(ins::target_layout_of(op) == nullptr ? Err_VM_ILLEGAL_OPERAND_TARGET
                                                           : Err_VM_ILLEGAL_OPERAND_COMMAND);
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
    std::uint32_t pos = start + ins::at_ref;
    std::int64_t parent_ref = 0;
    std::int64_t elem_ref = 0;
    BinaryKey key;
    int rc = 0;
    if (op == ins::op_array_insert) {
      std::uint32_t key_len = 0;
      const std::uint8_t *key_ptr = nullptr;
      if ((rc = read_s64(pos, parent_ref)) != 0 || (rc = read_u32(pos, key_len)) != 0 ||
          (rc = read_bytes(pos, key_len, key_ptr)) != 0 || (rc = key.read(key_ptr, key_len, true)) != 0 ||
          (rc = read_s64(pos, elem_ref)) != 0) {
        return rc;
      }
    } else if (op == ins::op_collection_insert) {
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
    if (op != ins::op_int64_set && op != ins::op_float64_set) {
      continue;
    }
    std::uint32_t pos = start + ins::at_ref;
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
  // The dump sizes by target: an operation that the target lacks is walked
  // as the target's first row.
  const ins::Layout *layout = ins::layout_of(_data_ptr[pos]);
  if (layout == nullptr) {
    layout = ins::target_layout_of(_data_ptr[pos]);
  }
  if (layout == nullptr) {
    return 0;
  }
  const std::uint64_t start = pos;
  std::uint64_t runs = 0;
  for (const ins::Count &count : layout->count) {
    if (count.runs == 0) {
      break;
    }
    const std::uint64_t at = start + count.at + runs;
    if (!fits(at, ins::count_size)) {
      return 0;
    }
    runs += count.runs * peek(static_cast<std::uint32_t>(at), ins::count_size);
  }
  const std::uint64_t size = layout->size + runs;
  return fits(start, size) ? size : 0;
}

void MachineCode::trace_opcodes() const {
  using kiv::odbg::Debugger;
  std::uint32_t pos = 0;
  while (pos < _data_size) {
    const unsigned type = _data_ptr[pos] >> 4;
    const unsigned command = _data_ptr[pos] & ins::command_mask;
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
