#pragma once

// The small operating-system services of the plug-ins: time stamp, debug
// output, compiled-in resources and opening a web page.

#include <cstdint>
#include <string>

namespace sys {

// Seconds on the process's monotonic clock (kiv::sys::TimerReliable), in
// millisecond steps; 64-bit, so it never wraps. Tests hold it with
// kiv::sys::TimerReliable::Hold. Any thread.
double get_time_stamp();

// Debug output goes to the framework's log at debug level.
void print_debug_msg(const char *text_0);
// The system's text for an errno value (strerror), logged at error level.
void print_system_error(int err);

// The bytes of the compiled-in resource of that type and name, or null
// (logged). A resource of type T and name N is the kiv::sys::ResourceLoader
// entry named "T/N"; names compare without regard to ASCII case. size_ptr,
// when given, receives its length. The bytes live as long as the program.
const std::uint8_t *get_resource(const char *type_0, const char *name_0, std::size_t *size_ptr = nullptr);

// Opens the address in the user's browser with xdg-open (started with an
// argument vector, never a shell). Only http and https addresses with no
// blank or control character are opened; anything else, a failed start or a
// failing xdg-open answers -1 (logged). 0 on success.
int open_url(const char *url_0);

} // namespace sys
