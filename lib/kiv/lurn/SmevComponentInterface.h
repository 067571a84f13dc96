#pragma once

#include "kiv/lurn/SmevComponentCommonInterface.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

// A hosted component as the engine drives it: the common calls and its
// binary description.
class SmevComponentInterface : public virtual SmevComponentCommonInterface {
public:
  int describe(std::vector<std::uint8_t> &data) { return do_describe(data); }

protected:
  virtual int do_describe(std::vector<std::uint8_t> &data) = 0;
};

} // namespace kiv::lurn
