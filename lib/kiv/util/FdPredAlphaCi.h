#pragma once

#include "kiv/util/FileDescriptor.h"

namespace kiv::util {

// Order of folder entries for listings: files before folders, then names
// without regard to case (UTF-8 code points after
// kiv::txt::unicode::ConvCi; a name that is a prefix of the other first).
// Names differing only in case are equivalent.
struct FdPredAlphaCi {
  bool operator()(const FileDescriptor &first, const FileDescriptor &second) const;
};

} // namespace kiv::util
