#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::lurn {

// An event of a pattern handed to the plug-in as it is (MIDI or user data).
class EvtOpaque {
public:
  EvtOpaque();
  EvtOpaque(const EvtOpaque &other) = default;
  EvtOpaque &operator=(const EvtOpaque &other) = default;
  virtual ~EvtOpaque() = default;

  void set_timestamp(double timestamp) { _timestamp = timestamp; }
  double get_timestamp() const { return _timestamp; }
  void set_type(kiv::smev::PluginDsp::EventType type) { _type = type; }
  kiv::smev::PluginDsp::EventType get_type() const { return _type; }
  const kiv::smev::PluginDsp::EventData &use_data() const { return _data; }
  kiv::smev::PluginDsp::EventData &use_data() { return _data; }

  // A valid position and a type that only clients produce (MIDI, user data).
  bool is_ok() const;

private:
  double _timestamp;
  kiv::smev::PluginDsp::EventData _data;
  kiv::smev::PluginDsp::EventType _type;
};

} // namespace kiv::lurn
