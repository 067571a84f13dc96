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

  bool operator<(const SeqInfoParamLocation &other) const {
    return std::make_tuple(static_cast<int>(_scope), _element, _index) <
           std::make_tuple(static_cast<int>(other._scope), other._element, other._index);
  }
  bool operator==(const SeqInfoParamLocation &other) const {
    return _scope == other._scope && _element == other._element && _index == other._index;
  }

  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  std::int32_t _element = 0;
  std::int32_t _index = 0;
};

} // namespace kiv::lurn
