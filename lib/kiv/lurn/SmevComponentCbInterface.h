#pragma once

#include "kiv/lurn/SmevComponentCommonInterface.h"

#include <cstdint>

namespace kiv::lurn {

// What the owner of a proxy answers to a component's calls to the host.
class SmevComponentCbInterface : public virtual SmevComponentCommonInterface {
public:
  // len: room of data on entry, bytes written on return.
  int describe(std::uint8_t *data_ptr, int &len) { return do_describe(data_ptr, len); }

protected:
  virtual int do_describe(std::uint8_t *data_ptr, int &len) = 0;
};

} // namespace kiv::lurn
