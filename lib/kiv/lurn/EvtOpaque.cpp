#include "kiv/lurn/EvtOpaque.h"

#include "kiv/lurn/TimeConv.h"

#include <cstring>

namespace kiv::lurn {

EvtOpaque::EvtOpaque() : _timestamp(TimeConv::TS_INVALID), _type(kiv::smev::PluginDsp::EventType_UNKNOWN) {
  std::memset(&_data, 0, sizeof(_data));
}

bool EvtOpaque::is_ok() const {
  return TimeConv::is_timestamp_valid(_timestamp) &&
         (_type == kiv::smev::PluginDsp::EventType_MIDI || _type == kiv::smev::PluginDsp::EventType_USER_DEF);
}

} // namespace kiv::lurn
