#pragma once

// Reading a record out of a received signal's payload. The records' own
// readers take what a short stream gives; a receiver must not act on half
// an order (a render to an empty path), so it reads with the checked form
// and drops a payload that ends early or has bytes left, logging once.

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/DataMaster.h"

#include <cstdint>
#include <list>
#include <utility>

namespace kiv::tessor::model {

// read (BinaryStreamInput&) → 0 or the first failure's code. op names the
// receiver in the log line ("Root::get_signal_bounce()"); the line never
// holds payload bytes, which may carry credentials.
template <class Read> bool read_signal_payload(const kiv::vorl::DataMaster &data, const char *op, Read &&read) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  if (read(in) != 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "%1%: Payload cut short, dropped.", op);
    return false;
  }
  if (!in.empty()) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "%1%: %2% bytes left over, payload dropped.", op,
            static_cast<unsigned>(in.size()));
    return false;
  }
  return true;
}

// A list payload (uint32 count, then the records), read with each record's
// read_checked; list is left as it was unless the whole payload is good.
template <class T>
bool read_signal_payload_list(std::list<T> &list, const kiv::vorl::DataMaster &data, const char *op) {
  std::list<T> read_list;
  const bool ok_flag = read_signal_payload(data, op, [&](kiv::util::BinaryStreamInput &in) {
    std::uint32_t count = 0;
    if (const int ret = in.read(count); ret != 0) {
      return ret;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      T element;
      if (const int ret = element.read_checked(in); ret != 0) {
        return ret;
      }
      read_list.push_back(std::move(element));
    }
    return 0;
  });
  if (ok_flag) {
    list.splice(list.end(), read_list);
  }
  return ok_flag;
}

} // namespace kiv::tessor::model
