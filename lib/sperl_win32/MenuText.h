#pragma once

#include <string>

namespace sperl {

// The text of a labelled separator: "--- label " then dashes up to 40
// characters; labels beyond 123 characters are cut.
std::string make_delimiter_text(const std::string &label);

} // namespace sperl
