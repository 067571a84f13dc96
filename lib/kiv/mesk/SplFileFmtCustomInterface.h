#pragma once

namespace kiv::mesk {

// What a handle hands out as its file's format object; a client that knows
// the concrete format casts it to reach format-specific services.
class SplFileFmtCustomInterface {
public:
  virtual ~SplFileFmtCustomInterface() = default;
};

} // namespace kiv::mesk
