#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/tx/InstructionLayout.h"

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

namespace kiv::vorl {

class ValidationReportWriter;
class VirtualMachine;

// One transaction: the plain concatenation of instructions, each changing one
// member or container of one document object; InstructionLayout.h holds the
// byte table.
//
// The static build_... operations are the only writers of instructions; an
// object of the class is the compiled view of one byte string (which it does
// not own: the caller keeps the bytes alive). Bytes may come from other users
// through the server, so every read stays inside them and nothing is
// allocated from a length that was not checked against the bytes left.
// Used on the thread of the document replica only.
class MachineCode {
public:
  using Buffer = std::vector<std::uint8_t>;

  // Opcode nibbles, as InstructionLayout.h lays them out.
  using Target = instruction::Target;
  using Command = instruction::Command;
  using enum instruction::Target;
  using enum instruction::Command;

  enum Mode : int {
    Mode_NONE = 0, // after construction
    Mode_SAFE = 1, // every failure keeps its own code
    Mode_NO_FAULT = 2, // execution errors are not tolerated
    Mode_AUTO_CORRECT = 3,
  };

  enum Limit : std::uint32_t {
    // Blob and cue data, checked when executed (not when built or compiled).
    Limit_BLOB_SIZE = 10485760,
  };

  // One element that a transaction inserts into a container.
  struct ContainerElem {
    std::int64_t _parent_ref = 0; // the array or collection
    BinaryKey _key; // empty for a collection element
    // The new value of the last integer or float set of the element (a
    // float as its 64 bits); 0 when there is none.
    std::int64_t _val_i64 = 0;

    double get_val_f64() const { return std::bit_cast<double>(_val_i64); }
  };

  // Element ref → where and with which value the element was created.
  using RefContainerElemMap = std::map<std::int64_t, ContainerElem>;

  // Builders: each appends exactly one instruction to buf and cannot fail.
  // They take the current value before the value being set; the stream
  // stores the new value first.
  static void build_bool_set(Buffer &buf, std::int64_t ref, bool old_val, bool new_val);
  static void build_int64_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val);
  static void build_enum_set(Buffer &buf, std::int64_t ref, std::int64_t old_val, std::int64_t new_val);
  static void build_float64_set(Buffer &buf, std::int64_t ref, double old_val, double new_val);
  static void build_object_ref_set(Buffer &buf, std::int64_t ref, std::int64_t old_ref, std::int64_t new_ref);
  // A pointer may be null when its length is 0.
  static void build_blob_set(Buffer &buf, std::int64_t ref, const std::uint8_t *old_ptr, std::uint32_t old_len,
                             const std::uint8_t *new_ptr, std::uint32_t new_len);
  // Both ranges hold len bytes.
  static void build_blob_subset(Buffer &buf, std::int64_t ref, std::uint32_t pos, std::uint32_t len,
                                const std::uint8_t *old_ptr, const std::uint8_t *new_ptr);
  static void build_array_insert(Buffer &buf, std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                 std::uint32_t class_id);
  static void build_array_erase(Buffer &buf, std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                                std::uint32_t class_id);
  static void build_array_move(Buffer &buf, std::int64_t src_ref, const BinaryKey &src_key, std::int64_t dst_ref,
                               const BinaryKey &dst_key);
  static void build_collection_insert(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                      std::uint32_t class_id);
  static void build_collection_erase(Buffer &buf, std::int64_t coll_ref, std::int64_t elem_ref,
                                     std::uint32_t class_id);
  static void build_collection_move(Buffer &buf, std::int64_t src_ref, std::int64_t elem_ref, std::int64_t dst_ref);
  // data_ptr may be null when len is 0.
  static void build_cue(Buffer &buf, std::int64_t ref, const std::uint8_t *data_ptr, std::uint32_t len);

  // Wraps data_size bytes at data_ptr (not copied).
  MachineCode(const std::uint8_t *data_ptr, std::uint32_t data_size);
  virtual ~MachineCode() = default;
  MachineCode(const MachineCode &) = delete;
  MachineCode &operator=(const MachineCode &) = delete;

  const std::uint8_t *data() const { return _data_ptr; }
  std::uint32_t size() const { return _data_size; }

  void set_mode_safe() { _mode = Mode_SAFE; }
  void set_mode_no_fault() { _mode = Mode_NO_FAULT; }
  // Starts a new, empty corrected transaction.
  void set_mode_auto_correct();
  Mode get_mode() const { return _mode; }
  bool is_tolerant() const { return _mode != Mode_NO_FAULT; }
  bool is_safe() const { return _mode == Mode_SAFE; }
  bool is_auto_correct() const { return _mode == Mode_AUTO_CORRECT; }

  // Every later failure of compilation, reading or execution is also written
  // into report (not owned; null unbinds).
  void bind(ValidationReportWriter *report_ptr) { _report_ptr = report_ptr; }
  ValidationReportWriter *get_report() const { return _report_ptr; }

  // Splits the bytes into instructions. 0, or a negative Err_VM_... code
  // (outside safe mode every malformed stream gives
  // Err_VM_INTERNAL_SYSTEM_ERROR); after a failure there is no instruction.
  int compile();
  std::uint32_t get_nbr_opcodes() const { return static_cast<std::uint32_t>(_pos_arr.size()); }
  // Start of instruction idx (idx < get_nbr_opcodes()).
  std::uint32_t get_opcode_pos(std::uint32_t idx) const { return _pos_arr[idx]; }

  // Executes instruction idx (0-based) through vm, forward or in reverse.
  // 0 or a negative Err_VM_... code. In no-fault mode every failure of the
  // machine's checks is Err_VM_INTERNAL_SYSTEM_ERROR; in auto-correct mode
  // dropped and corrected instructions give 0 and build the corrected
  // transaction, and any other failure is returned. Never throws.
  int exec(VirtualMachine &vm, std::int32_t idx, bool forward_flag);
  // Puts in front of out the transaction that, executed forward, undoes this
  // one executed forward (cues left out); compiles first when needed. Sets
  // the mode to no fault; an empty transaction leaves out unchanged.
  void inverse(Buffer &out);

  // Whether auto-corrected execution dropped or changed an instruction.
  bool has_corrected_tx() const { return _corrected_flag; }
  // What the auto-corrected execution really did, in forward orientation.
  const kiv::mem::SharedPtr<Buffer> &get_corrected_tx_data() const {
    put_reverse_pieces_in_front();
    return _corrected_data_sptr;
  }

  // The element scan of the compiled instructions: for each element that an
  // array or collection insert creates, its container, its key and the new
  // value of its last integer or float set. Sets the mode to no fault.
  // 0, or the code of the first failed read.
  int get_container_elem(RefContainerElemMap &elem_map);
  // Second pass of the scan: stores the set values into the entries.
  int get_value_elem(RefContainerElemMap &elem_map);

  // Log dumps at the info level.
  void trace_hex_ascii() const;
  void trace_opcodes() const;

  // Typed reads at pos, which they advance. When the bytes are not all inside
  // the transaction: the bound report gets an execution error, pos and val
  // stay, and the result is Err_VM_BOOTLEG in safe mode,
  // Err_VM_INTERNAL_SYSTEM_ERROR otherwise.
  int read_u8(std::uint32_t &pos, std::uint8_t &val) const;
  int read_u32(std::uint32_t &pos, std::uint32_t &val) const;
  int read_s64(std::uint32_t &pos, std::int64_t &val) const;
  int read_f64(std::uint32_t &pos, double &val) const;
  // Points at the next len bytes without copying.
  int read_bytes(std::uint32_t &pos, std::uint32_t len, const std::uint8_t *&ptr) const;

private:
  // Whether len bytes at pos lie inside the transaction.
  bool fits(std::uint64_t pos, std::uint64_t len) const { return pos + len <= _data_size; }
  // Big-endian value of n bytes at pos; fits(pos, n) holds.
  std::uint64_t peek(std::uint32_t pos, std::uint32_t n) const;
  int read_fail() const;
  // The code of a malformed stream in the current mode, written to the report.
  int compile_fail(int safe_code);
  // Next instruction start after the one at pos, or a failure code.
  int compile_one(std::uint32_t pos, std::uint64_t &next);
  // The walk of compile_one for row Row of the layout table, made at
  // compile time for each row so that no row is looked up at run time.
  struct CompileRows;
  template <std::size_t Row> static int compile_row(MachineCode &code, std::uint32_t pos, std::uint64_t &next);
  // Reads the count at start + count.at + runs and adds the bytes it sizes
  // to runs; 0 or the failure code.
  int compile_count(const instruction::Count &count, std::uint64_t start, std::uint64_t &runs);
  // Reads and runs the instruction at pos. On Err_VM_CORRECT_OLD_VAL in
  // auto-correct mode, fix receives the replacement instruction.
  int exec_opcode(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix);
  int exec_opcode_set(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix);
  // The five scalar sets from their values at p on: the value of this
  // direction set through set and, when auto-correction applies a collision,
  // the instruction with the value found built into fix through build.
  template <class V, class Set, class Build>
  int exec_set_value(VirtualMachine &vm, std::int64_t ref, std::uint32_t p, bool forward_flag, Buffer &fix,
                     int (MachineCode::*read)(std::uint32_t &, V &) const, Set set, Build build);
  int exec_opcode_blob(VirtualMachine &vm, std::uint32_t pos, bool forward_flag, Buffer &fix);
  int exec_opcode_array(VirtualMachine &vm, std::uint32_t pos, bool forward_flag);
  int exec_opcode_collection(VirtualMachine &vm, std::uint32_t pos, bool forward_flag);
  int exec_opcode_cue(VirtualMachine &vm, std::uint32_t pos, bool forward_flag);
  // The machine's result as this mode passes it on.
  int vm_result(int rc) const;
  // A failure found by the reader itself, written to the bound report.
  int exec_fail(int code, const char *text) const;
  // Appends the inverse of instruction idx to out.
  void inverse_one(std::uint32_t idx, Buffer &out) const;
  // End of instruction idx.
  std::uint32_t get_opcode_end(std::uint32_t idx) const;
  // Size of the instruction at pos from its length fields, or 0 when it
  // cannot be told or passes the end.
  std::uint64_t instruction_size(std::uint32_t pos) const;

  const std::uint8_t *_data_ptr;
  const std::uint32_t _data_size;
  Mode _mode = Mode_NONE;
  ValidationReportWriter *_report_ptr = nullptr;
  std::vector<std::uint32_t> _pos_arr;
  bool _corrected_flag = false;
  kiv::mem::SharedPtr<Buffer> _corrected_data_sptr;
  // A reverse execution meets the instructions last first: their pieces are
  // gathered here in execution order and put in front of the corrected data
  // in one go when it is read, instead of one insertion at the front each.
  mutable Buffer _reverse_piece_data;
  mutable std::vector<std::uint32_t> _reverse_piece_len_arr;
  void put_reverse_pieces_in_front() const;
};

} // namespace kiv::vorl
