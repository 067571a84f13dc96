#pragma once

// The data core's access to the processing node of a plug-in, by plug-in
// identifier, in the latest document (writer thread).

#include <cstdint>

namespace kiv::lurn {

class AudioProcessorInterface;

class DataCoreNodeAccessInterface {
public:
  virtual ~DataCoreNodeAccessInterface() = default;

  // Null when no plug-in has that identifier.
  AudioProcessorInterface *use_audio_node_by_id(std::int32_t node_id) { return do_use_audio_node_by_id(node_id); }

protected:
  virtual AudioProcessorInterface *do_use_audio_node_by_id(std::int32_t node_id) = 0;
};

} // namespace kiv::lurn
