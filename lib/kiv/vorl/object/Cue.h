#pragma once

#include "kiv/vorl/object/BasicType.h"

#include <cstdint>
#include <vector>

namespace kiv::vorl {

class Args;

// A member without stored value: one-shot messages fired during one change
// (a transport command, a tool switch) that observers read while they are
// told of that change; the next synchronization forgets them. Each distinct
// message is one element with a direction: +1 per forward application, -1
// per reversed one; an element whose direction comes back to 0 cancels out.
// Each element present holds one change mark.
class Cue : public BasicType {
public:
  explicit Cue(DocumentBase &document) : BasicType(document) {}

  // Record a cue instruction (every time, even for a message already fired
  // in this change) and apply it forward. data_ptr may be null when size is 0.
  void fire() { make_transaction_and_set(nullptr, 0); }
  void fire(const std::uint8_t *data_ptr, std::uint32_t size) { make_transaction_and_set(data_ptr, size); }
  void ctor() { make_transaction_and_set(nullptr, 0); }
  void ctor(const std::uint8_t *data_ptr, std::uint32_t size) { make_transaction_and_set(data_ptr, size); }
  // Fires the next creation argument's bytes (or none) when the list is not
  // empty.
  void ctor(Args &args);

  bool was_fired() const { return !_offset_arr.empty(); }
  std::uint32_t get_elem_cnt() const { return static_cast<std::uint32_t>(_offset_arr.size()); }
  // Element idx: its bytes (null when it has none), its size and its
  // direction. An index at or past get_elem_cnt gives null, 0 and 0.
  void get_elem(const std::uint8_t *&data_ptr, std::uint32_t &size, std::int32_t &direction, std::uint32_t idx) const;

  // Applies one firing without recording; the executor calls it with
  // forward true, and false when it reverses a cue instruction.
  void set_cue(const std::uint8_t *data_ptr, std::uint32_t size, bool forward_flag);

  // Names the class "kiv.vorl.Cue" and declares it.
  static void declare();

protected:
  // Nothing: a cue records nothing when its owner is erased.
  void do_backup() override {}
  void do_synchronize() override;
  void do_check_inner_invalidation_cnt(std::uint32_t cnt) const override;

private:
  void make_transaction_and_set(const std::uint8_t *data_ptr, std::uint32_t size);
  std::uint32_t get_elem_size(std::size_t idx) const;

  std::vector<std::uint8_t> _data;
  std::vector<std::uint32_t> _offset_arr;
  std::vector<std::int32_t> _direction_arr;
};

} // namespace kiv::vorl
