#pragma once

// One parameter of a plug-in: scope, element of the scope (a port's element
// or a note identifier) and index; ordered in that order.

#include "kiv/smev/ParamScope.h"

#include <cstdint>
#include <tuple>

namespace kiv::lurn {

class SeqInfoParamLocation {
public:
  SeqInfoParamLocation() = default;
  SeqInfoParamLocation(kiv::smev::ParamScope scope, std::int32_t element, std::int32_t index)
      : _scope(scope), _element(element), _index(index) {}
  // other with element in place of its own.
  SeqInfoParamLocation(const SeqInfoParamLocation &other, std::int32_t element)
      : _scope(other._scope), _element(element), _index(other._index) {}
  virtual ~SeqInfoParamLocation() = default;
  SeqInfoParamLocation(const SeqInfoParamLocation &) = default;
  SeqInfoParamLocation &operator=(const SeqInfoParamLocation &) = default;

  bool operator<(const SeqInfoParamLocation &other) const {
    return std::make_tuple(static_cast<int>(_scope), _element, _index) <
           std::make_tuple(static_cast<int>(other._scope), other._element, other._index);
  }
  bool operator==(const SeqInfoParamLocation &other) const {
    return _scope == other._scope && _element == other._element && _index == other._index;
  }

  // The global scope has the one element 0; a note scope's element is a
  // note identifier.
  bool is_valid() const {
    const int scope = static_cast<int>(_scope);
    if (scope < 0 || scope >= 7 || _index < 0) {
      return false;
    }
    if (scope == kiv::smev::ParamScope_GLOBAL) {
      return _element == 0;
    }
    if (scope == kiv::smev::ParamScope_DATA_NOTE_IN || scope == kiv::smev::ParamScope_DATA_NOTE_OUT) {
      return _element > 0;
    }
    return _element >= 0;
  }

  kiv::smev::ParamScope _scope = static_cast<kiv::smev::ParamScope>(-1);
  std::int32_t _element = -1;
  std::int32_t _index = -1;
};

} // namespace kiv::lurn
