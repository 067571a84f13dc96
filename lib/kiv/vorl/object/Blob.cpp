#include "kiv/vorl/object/Blob.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <algorithm>
#include <cstring>

namespace kiv::vorl {

void Blob::set(const std::string &text) {
  make_transaction_and_set(reinterpret_cast<const std::uint8_t *>(text.data()),
                           static_cast<std::uint32_t>(text.size()));
}

void Blob::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

void Blob::make_transaction_and_set(const std::uint8_t *data_ptr, std::uint32_t size) {
  if (data_ptr == nullptr) {
    size = 0;
  }
  if (size == _data.size() && (size == 0 || std::memcmp(_data.data(), data_ptr, size) == 0)) {
    return;
  }
  MachineCode::build_blob_set(use_document().use_transaction(), get_ref(), _data.data(), static_cast<std::uint32_t>(_data.size()), data_ptr,
                              size);
  set_blob(data_ptr, size);
}

void Blob::make_transaction_and_subset(std::uint32_t pos, const std::uint8_t *data_ptr, std::uint32_t size) {
  if (data_ptr == nullptr || size == 0 || !fits(_data.size(), pos, size) || std::memcmp(_data.data() + pos, data_ptr, size) == 0) {
    return;
  }
  MachineCode::build_blob_subset(use_document().use_transaction(), get_ref(), pos, size, _data.data() + pos,
                                 data_ptr);
  subset_blob(pos, data_ptr, size);
}

void Blob::set_blob(const std::uint8_t *data_ptr, std::uint32_t size) {
  if (data_ptr == nullptr || size == 0) {
    _data.clear();
  } else {
    // A copy first: the bytes may lie inside the data itself.
    Bytes data(data_ptr, data_ptr + size);
    _data.swap(data);
  }
  update_change_mark();
}

void Blob::subset_blob(std::uint32_t pos, const std::uint8_t *data_ptr, std::uint32_t size) {
  if (data_ptr == nullptr || size == 0 || !fits(_data.size(), pos, size)) {
    return;
  }
  std::memmove(_data.data() + pos, data_ptr, size);
  update_change_mark();
}

void Blob::update_change_mark() {
  const bool equal_flag = _data == _old_data;
  if (equal_flag == _old_cur_equal_flag) {
    return;
  }
  _old_cur_equal_flag = equal_flag;
  if (equal_flag) {
    validate();
  } else {
    invalidate();
  }
}

void Blob::do_synchronize() {
  _old_data = _data;
  _old_cur_equal_flag = true;
  BasicType::do_synchronize();
}

void Blob::declare() {
  ClassDescription<Blob> &cdm = ClassDescription<Blob>::use();
  cdm.set_name(BasicTypesName::BLOB);
  ClassDescManager::declare(cdm);
}

} // namespace kiv::vorl
