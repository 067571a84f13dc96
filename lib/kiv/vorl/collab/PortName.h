#pragma once

// The names of the pipe ports between the programs of one installation:
// "<prefix>.port.<port>", e.g. "kiv.tessor.port.vorl_com" for the engine
// mirror of DocumentClientMasterSlot. Tests use a prefix of their own, so
// that they never meet a running installation.

#include <string>

namespace kiv::vorl {

// The prefix of the installed programs' ports.
inline constexpr const char *port_prefix = "kiv.tessor";
// The port of the engine mirror (HOST and GUEST slots).
inline constexpr const char *vorl_com_port = "vorl_com";

inline std::string port_name(const std::string &prefix, const std::string &port) {
  return prefix + ".port." + port;
}

} // namespace kiv::vorl
