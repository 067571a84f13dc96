#pragma once

namespace kiv::lurn {

// The log text of an engine status code, of a code that engine operations
// pass through (kiv::pibase's -1 and -2, kiv::smev's zone), or null.
const char *Err_get_text(int code);
// The same, but "" instead of null: what log lines use.
const char *Err_get_text_nn(int code);

} // namespace kiv::lurn
