#pragma once

#include <cstdint>

namespace kiv::mesk {

// One cell of the sample cache: a fixed window of floats inside a memory zone
// holding one block of one file, frames interleaved. Plain field updates: the
// caller holds the lock that guards the cell (see SplCache.h).
class SplCacheCell {
public:
  using DataType = float;

  enum Type : int {
    Type_INVALID = -1,
    Type_NORMAL = 0, // in the normal list, replaced least recently used
    Type_LOCKED = 1, // pinned, in no list
    Type_REC = 2,    // recording
    Type_NBR_ELT = 3
  };

  enum Status : int {
    Status_FREE = 0,
    Status_REQUESTED = 1, // waits for the background pass (or, recording: being filled)
    Status_MOVING = 2,    // the background pass reads or writes it
    Status_FULL = 3,
    Status_NBR_ELT = 4
  };

  SplCacheCell() = default;
  SplCacheCell(DataType *data_ptr, std::int32_t capacity) : _data_ptr(data_ptr), _capacity(capacity) {}
  SplCacheCell(const SplCacheCell &) = default;
  SplCacheCell &operator=(const SplCacheCell &) = default;
  virtual ~SplCacheCell() = default;

  bool is_valid() const { return _type != Type_INVALID; }
  void init(Type type);
  void free_cell();
  void request_data(bool lock_flag, std::int32_t file_id, std::int32_t block_index, std::int32_t nbr_chn,
                    std::int64_t file_len);
  // Returns the frames the cell holds now.
  std::int32_t start_rec(std::int32_t file_id, std::int32_t block_index, std::int32_t nbr_chn, std::int64_t end_pos);
  // Returns the frames added.
  std::int32_t extend_rec(std::int64_t end_pos);
  void lock() { _type = Type_LOCKED; }
  void unlock() { _type = Type_NORMAL; }
  void start_transfer() { _status = Status_MOVING; }
  void signal_load_complete() { _status = Status_FULL; }
  void signal_read() { _read_flag = true; }

  Type get_type() const { return _type; }
  Status get_status() const { return _status; }
  std::int32_t get_file_id() const { return _file_id; }
  std::int32_t get_block_index() const { return _block_index; }
  std::int32_t get_nbr_chn() const { return _nbr_chn; }
  std::int32_t get_content_len() const { return _content_len; }
  std::int32_t get_capacity() const { return _capacity; }
  bool has_been_read() const { return _read_flag; }
  DataType *use_data() const { return _data_ptr; }
  std::int32_t get_next_cell() const { return _next_cell; }
  std::int32_t get_prev_cell() const { return _prev_cell; }
  void set_next_cell(std::int32_t index) { _next_cell = index; }
  void set_prev_cell(std::int32_t index) { _prev_cell = index; }
  std::int32_t get_frames_per_cell() const { return _nbr_chn > 0 ? _capacity / _nbr_chn : 0; }
  std::int64_t get_block_start() const { return std::int64_t(_block_index) * get_frames_per_cell(); }

  // Failed loads of the current block in a row; reset when the cell takes a block.
  int get_fail_count() const { return _fail_count; }
  int inc_fail_count() { return ++_fail_count; }

private:
  DataType *_data_ptr = nullptr;
  std::int32_t _capacity = 0;
  Type _type = Type_INVALID;
  Status _status = Status_FREE;
  std::int32_t _file_id = 0;
  std::int32_t _block_index = -1;
  std::int32_t _nbr_chn = -1;
  std::int32_t _content_len = 0;
  std::int32_t _next_cell = -1;
  std::int32_t _prev_cell = -1;
  bool _read_flag = false;
  int _fail_count = 0;
};

} // namespace kiv::mesk
