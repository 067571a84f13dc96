#pragma once

// The pipe ports between the main program and the engine process:
// "<prefix>.port.<port>". The installed programs use PORT_PREFIX; the ports
// live in the user's private pipe folder, so tests keep them apart by
// pointing that folder elsewhere.

#include <string>

namespace kiv::tessor::client::mp {

inline constexpr const char *PORT_PREFIX = "kiv.tessor";

inline constexpr const char *PORT_AUX = "aux";                   // IpcPortBiDir: ".host", ".guest"
inline constexpr const char *PORT_BOUNCE_HOST = "notif.bounce.host";   // progress, engine to main program
inline constexpr const char *PORT_BOUNCE_GUEST = "notif.bounce.guest"; // running flag, main program to engine
inline constexpr const char *PORT_CRASH_REPORT = "crash_report";
inline constexpr const char *PORT_VORL_COM = "vorl_com";

inline std::string make_port_name(const std::string &prefix, const char *port_0) {
  return prefix + ".port." + port_0;
}

} // namespace kiv::tessor::client::mp
