#pragma once

#include "kiv/util/FdPredAlphaCi.h"

#include <vector>

namespace nudd {

// Orders indexes into a list of folder entries as kiv::util::FdPredAlphaCi
// orders the entries (files first, names without case), so that a scanner
// can sort 0 .. n - 1 and visit the entries in that order. The list must
// outlive the predicate; indexes are unchecked.
class FileNamePredicateCi {
public:
  explicit FileNamePredicateCi(const std::vector<kiv::util::FileDescriptor> &entry_arr) : _entry_arr(&entry_arr) {}

  bool operator()(int i, int j) const {
    return kiv::util::FdPredAlphaCi()((*_entry_arr)[static_cast<std::size_t>(i)],
                                      (*_entry_arr)[static_cast<std::size_t>(j)]);
  }

private:
  const std::vector<kiv::util::FileDescriptor> *_entry_arr;
};

} // namespace nudd
