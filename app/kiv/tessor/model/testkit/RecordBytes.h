#pragma once

// A record's bytes as its writer gives them, and bytes as a signal payload.

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"

#include <cstdint>
#include <list>
#include <vector>

namespace kiv::tessor::model::test {

using RecordBytes = std::vector<std::uint8_t>;

template <class T> RecordBytes bytes_of(const T &record) {
  RecordBytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  record.write(out);
  return bytes;
}

// A count, then each element.
template <class T> RecordBytes list_bytes_of(const std::list<T> &list) {
  RecordBytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint32_t>(list.size()));
  for (const T &element : list) {
    element.write(out);
  }
  return bytes;
}

inline kiv::vorl::DataMaster payload_of(const RecordBytes &bytes) {
  kiv::vorl::DataMaster data;
  data.assign(kiv::mem::SharedPtr<RecordBytes>(new RecordBytes(bytes)));
  return data;
}

} // namespace kiv::tessor::model::test
