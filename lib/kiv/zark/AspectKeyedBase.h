#pragma once

// An aspect with a key: bytes that change whenever what it hands to the
// aspects beneath it changes. A dependent aspect keeps a copy of the key it
// was last made from and asks update().

#include "kiv/zark/AspectBase.h"

#include <cstdint>
#include <vector>

namespace kiv::zark {

class AspectKeyedBase : public AspectBase {
public:
  using Key = std::vector<uint8_t>;

  ~AspectKeyedBase() override = default;

  // Changed (true) when known differs from this key; known then equals it.
  bool update(Key &known) const;
  const Key &get_key() const { return _key; }

protected:
  Key &use_key() { return _key; }

private:
  Key _key;
};

} // namespace kiv::zark
