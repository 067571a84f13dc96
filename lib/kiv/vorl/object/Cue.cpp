#include "kiv/vorl/object/Cue.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <cstring>

namespace kiv::vorl {

void Cue::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

void Cue::get_elem(const std::uint8_t *&data_ptr, std::uint32_t &size, std::int32_t &direction,
                   std::uint32_t idx) const {
  if (idx >= _offset_arr.size()) {
    data_ptr = nullptr;
    size = 0;
    direction = 0;
    return;
  }
  size = get_elem_size(idx);
  data_ptr = size == 0 ? nullptr : _data.data() + _offset_arr[idx];
  direction = _direction_arr[idx];
}

std::uint32_t Cue::get_elem_size(std::size_t idx) const {
  const std::uint32_t end = idx + 1 < _offset_arr.size() ? _offset_arr[idx + 1] : static_cast<std::uint32_t>(_data.size());
  return end - _offset_arr[idx];
}

void Cue::make_transaction_and_set(const std::uint8_t *data_ptr, std::uint32_t size) {
  if (data_ptr == nullptr) {
    size = 0;
  }
  MachineCode::build_cue(use_document().use_transaction(), get_ref(), data_ptr, size);
  set_cue(data_ptr, size, true);
}

void Cue::set_cue(const std::uint8_t *data_ptr, std::uint32_t size, bool forward_flag) {
  if (data_ptr == nullptr) {
    size = 0;
  }
  const std::int32_t step = forward_flag ? 1 : -1;
  for (std::size_t i = 0; i < _offset_arr.size(); ++i) {
    const std::uint32_t elem_size = get_elem_size(i);
    if (elem_size != size || (size != 0 && std::memcmp(_data.data() + _offset_arr[i], data_ptr, size) != 0)) {
      continue;
    }
    _direction_arr[i] += step;
    if (_direction_arr[i] == 0) {
      // Cancelled out: the element leaves, the following ones move up.
      const auto first = _data.begin() + _offset_arr[i];
      _data.erase(first, first + elem_size);
      _offset_arr.erase(_offset_arr.begin() + static_cast<std::ptrdiff_t>(i));
      _direction_arr.erase(_direction_arr.begin() + static_cast<std::ptrdiff_t>(i));
      for (std::size_t j = i; j < _offset_arr.size(); ++j) {
        _offset_arr[j] -= elem_size;
      }
      validate();
    }
    return;
  }
  _offset_arr.push_back(static_cast<std::uint32_t>(_data.size()));
  _direction_arr.push_back(step);
  if (size != 0) {
    // A copy first: the bytes may lie inside the data itself.
    std::vector<std::uint8_t> bytes(data_ptr, data_ptr + size);
    _data.insert(_data.end(), bytes.begin(), bytes.end());
  }
  invalidate();
}

void Cue::do_synchronize() {
  _data.clear();
  _offset_arr.clear();
  _direction_arr.clear();
  BasicType::do_synchronize();
}

void Cue::do_check_inner_invalidation_cnt(std::uint32_t cnt) const {
  BasicType::do_check_inner_invalidation_cnt(cnt - get_elem_cnt());
}

void Cue::declare() {
  ClassDescription<Cue> &cdm = ClassDescription<Cue>::use();
  cdm.set_name(BasicTypesName::CUE);
  ClassDescManager::declare(cdm);
}

} // namespace kiv::vorl
