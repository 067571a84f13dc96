#pragma once

#include "kiv/vorl/tx/MachineCode.h"

#include <cstdint>
#include <vector>

namespace kiv::vorl {

class BinaryKey;
class DocumentBase;
class ObjectManager;
class ValidationReportWriter;

// Applies transactions to the local replica, all or nothing: when an
// instruction fails, the ones already executed are undone in the opposite
// direction. Before a member changes, each operation checks in this order
// that the target exists, has the right class, that the values are valid,
// that the member holds the value the instruction expects and that the change
// is not void. The mode decides what a failed check means (see Mode).
//
// Transactions from other users arrive through the server: nothing here
// throws, and every code stays inside the document model's Err_... range.
// One per document replica, used on the document's thread only, no lock.
class VirtualMachine {
public:
  enum Mode : int {
    Mode_NONE = 0,             // after construction: each check's own code
    Mode_SAFE = 1,             // each check's own code, streams checked in detail
    Mode_NO_FAULT = 2,         // every failure is Err_VM_INTERNAL_SYSTEM_ERROR
    Mode_AUTO_CORRECT = 3,     // gone targets and void changes are dropped, collisions applied anyway
    Mode_CONFLICT_MARKING = 4, // nothing changes: existing targets get the conflict mark
  };

  using Buffer = MachineCode::Buffer;

  // Whether the machine is the server's (Master::yes); nothing reads it.
  enum class Master { no, yes };
  VirtualMachine(DocumentBase &document, ObjectManager &object_manager, Master master);
  virtual ~VirtualMachine() = default;
  VirtualMachine(const VirtualMachine &) = delete;
  VirtualMachine &operator=(const VirtualMachine &) = delete;

  // Callers bracket batches of executions with them; nothing reads the flag.
  void run() { _run_flag = true; }
  void stop() { _run_flag = false; }

  // The run/stop bracket as a scope, so that no return or exception leaves
  // the machine marked as running: `VirtualMachine::Run run(vm);`.
  class Run {
  public:
    explicit Run(VirtualMachine &vm) : _vm(vm) { _vm.run(); }
    ~Run() { _vm.stop(); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

  private:
    VirtualMachine &_vm;
  };
  bool is_running() const { return _run_flag; }
  bool is_master() const { return _master_flag; }

  void set_mode_safe() { _mode = Mode_SAFE; }
  void set_mode_no_fault() { _mode = Mode_NO_FAULT; }
  void set_mode_auto_correct() { _mode = Mode_AUTO_CORRECT; }
  void set_mode_conflict_marking() { _mode = Mode_CONFLICT_MARKING; }
  Mode get_mode() const { return _mode; }
  // Transaction ids carry the direction in their sign: above 0 forward,
  // below 0 reverse, 0 keeps the direction.
  void set_mode_direction(std::int64_t tx_id);
  bool is_direction_normal() const { return _direction_normal_flag; }

  // Later failed checks are also written into report (not owned).
  void bind(ValidationReportWriter *report_ptr) { _report_ptr = report_ptr; }
  void unbind() { _report_ptr = nullptr; }
  ValidationReportWriter *get_report() const { return _report_ptr; }

  // Also the tolerance flag handed to the containers' own operations.
  bool is_tolerant() const { return _mode != Mode_NO_FAULT; }
  bool is_auto_correct() const { return _mode == Mode_AUTO_CORRECT; }
  bool is_conflict_marking() const { return _mode == Mode_CONFLICT_MARKING; }

  // Passes the mode on to the machine code, then compiles it.
  int compile(MachineCode &code);
  // Passes the mode on, then executes every instruction in the current
  // direction. 0, or the first failure's code with the replica as before;
  // Err_VM_INTERNAL_SYSTEM_ERROR when there is no instruction or when
  // undoing the executed part failed too (the replica is then in between).
  int execute(MachineCode &code);

  // --- One instruction each (called by MachineCode::exec) -----------------
  // 0 or a negative Err_VM_... code. An expected value passed by reference
  // receives the value found when auto-correction applies a collision
  // (Err_VM_CORRECT_OLD_VAL).

  int set_bool(std::int64_t ref, std::uint8_t value, std::uint8_t &expected);
  int set_int64(std::int64_t ref, std::int64_t value, std::int64_t &expected);
  int set_enum(std::int64_t ref, std::int64_t value, std::int64_t &expected);
  int set_float64(std::int64_t ref, double value, double &expected);
  int set_object_ref(std::int64_t ref, std::int64_t value, std::int64_t &expected);
  // The pointers may be null when their length is 0.
  int set_blob(std::int64_t ref, std::uint32_t new_len, const std::uint8_t *new_ptr, std::uint32_t old_len,
               const std::uint8_t *old_ptr);
  // Auto-correct form: expected holds the old bytes and receives the bytes
  // found on a collision.
  int set_blob(std::int64_t ref, std::uint32_t new_len, const std::uint8_t *new_ptr, Buffer &expected);
  // A range that passes the blob's end is refused (Err_VM_BAD_VALUE) before
  // any byte is compared.
  int subset_blob(std::int64_t ref, std::uint32_t pos, std::uint32_t len, const std::uint8_t *new_ptr,
                  const std::uint8_t *old_ptr);
  // Auto-correct form: expected holds len old bytes and receives the bytes
  // found on a collision.
  int subset_blob(std::int64_t ref, std::uint32_t pos, std::uint32_t len, const std::uint8_t *new_ptr,
                  Buffer &expected);
  int set_cue(std::int64_t ref, std::uint32_t len, const std::uint8_t *data_ptr, bool forward_flag);
  int insert_array(std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref, std::uint32_t class_id);
  int erase_array(std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref, std::uint32_t class_id);
  int move_array(std::int64_t dst_ref, const BinaryKey &dst_key, std::int64_t src_ref, const BinaryKey &src_key);
  int insert_collection(std::int64_t coll_ref, std::int64_t elem_ref, std::uint32_t class_id);
  int erase_collection(std::int64_t coll_ref, std::int64_t elem_ref, std::uint32_t class_id);
  int move_collection(std::int64_t dst_ref, std::int64_t src_ref, std::int64_t elem_ref);

private:
  // The bound report with an execution error started (its arguments follow),
  // or null when none is bound.
  ValidationReportWriter *report(int code, const char *fmt) const;
  // Conflict-marking step: marks the object when it exists.
  void mark(std::int64_t ref) const;
  // A missing target: dropped in auto-correct mode.
  int missing_code(int code) const;
  // The machine code's own mode for this machine's mode (none: left as is).
  void pass_mode(MachineCode &code) const;
  // After a failure in auto-correct mode: undoes what the corrected
  // transaction so far says was done; rc, or Err_VM_INTERNAL_SYSTEM_ERROR
  // when that fails.
  int undo_corrected(MachineCode &code, int rc);
  // The shared check order of the five scalar sets; Traits names the
  // member class, its texts, how to read, validate and apply a value.
  template <class Traits, class V>
  int set_scalar(std::int64_t ref, V value, V &expected);
  // The object at ref as a T, or the code of its missing (missing_rc) or
  // wrong-class report.
  template <class T>
  int use_typed(std::int64_t ref, const char *missing_text, const char *class_text, int missing_rc, T *&typed_ptr);
  // The container at ref (a move's source or destination), or the code of
  // its missing or wrong-class report.
  template <class MasterT>
  int use_container(std::int64_t ref, const char *missing_text, const char *class_text, MasterT *&container_ptr);
  // A container change and its opposite.
  enum class Change { insert, erase };
  // The shared check order of container inserts and erases; apply changes
  // the container once its class and the element's class passed.
  template <class MasterT, class Texts, class Apply>
  int change_container(Change change, std::int64_t container_ref, const Texts &t, std::int64_t elem_ref,
                       std::uint32_t class_id, int bad_elem_code, Apply apply);
  int change_array(Change change, std::int64_t array_ref, const BinaryKey &key, std::int64_t elem_ref,
                   std::uint32_t class_id);
  int change_collection(Change change, std::int64_t coll_ref, std::int64_t elem_ref, std::uint32_t class_id);

  [[maybe_unused]] DocumentBase &_document;
  ObjectManager &_object_manager;
  const bool _master_flag;
  bool _run_flag = false;
  Mode _mode = Mode_NONE;
  bool _direction_normal_flag = true;
  ValidationReportWriter *_report_ptr = nullptr;
};

} // namespace kiv::vorl
