#pragma once

namespace kiv::tessor::sabl {

// Result codes of the codecs: 0, one of these, or the sample-file and blob
// codes of the file-level operations passed through.
enum Err : int {
  Err_OK = 0,
  Err_ZONE = -1011000,
  Err_EXCEPTION = -1011000,     // an allocation or another exception failed
  Err_GENERIC_ERROR = -1010999, // set-up missing, stream refused, encoder or decoder failure
};

} // namespace kiv::tessor::sabl
