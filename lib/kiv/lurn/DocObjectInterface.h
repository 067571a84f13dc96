#pragma once

#include <cstdint>

namespace kiv::lurn {

// Base of every object of the engine's document mirror. Interfaces derive
// from it virtually, so an object that implements several has one identifier.
class DocObjectInterface {
public:
  virtual ~DocObjectInterface() = default;

  std::int32_t get_id() const { return do_get_id(); }

protected:
  virtual std::int32_t do_get_id() const = 0;
};

} // namespace kiv::lurn
