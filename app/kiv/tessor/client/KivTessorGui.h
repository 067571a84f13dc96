#pragma once

#include <cstdint>

namespace kiv::tessor::client {

// The session controller. For now only its record of a large incoming
// message's progress, which the document network layer reports.
class KivTessorGui {
public:
  struct CnxDlInfo {
    std::uint32_t received; // bytes of the message so far
    std::uint32_t length;   // the message's length
    std::uint64_t counter;  // messages completed before this one
  };
};

} // namespace kiv::tessor::client
