#include "kiv/vorl/object/IdPtrMapSmall.h"

#include <algorithm>

namespace kiv::vorl {

IdPtrMapSmall::~IdPtrMapSmall() { delete[] _data_ptr; }

void *IdPtrMapSmall::find(const std::type_info &type) const {
  for (std::uint32_t i = 0; i < _size; ++i) {
    if (*_data_ptr[i]._type_info_ptr == type) {
      return _data_ptr[i]._ptr;
    }
  }
  return nullptr;
}

void IdPtrMapSmall::store(const std::type_info &type, void *ptr) {
  for (std::uint32_t i = 0; i < _size; ++i) {
    if (*_data_ptr[i]._type_info_ptr == type) {
      _data_ptr[i]._ptr = ptr;
      return;
    }
  }
  // One entry more: objects rarely carry more than two or three.
  IdPtr *const new_data_ptr = new IdPtr[_size + 1];
  std::copy(_data_ptr, _data_ptr + _size, new_data_ptr);
  new_data_ptr[_size] = IdPtr{&type, ptr};
  delete[] _data_ptr;
  _data_ptr = new_data_ptr;
  ++_size;
}

} // namespace kiv::vorl
