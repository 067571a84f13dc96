#pragma once

#include <cstdint>
#include <cstring>

namespace nudd {

// Payload of the "PIID" record that opens every state chunk: the plug-in's
// four-character identifier.
class ChunkPluginId {
public:
  static constexpr const char *TAG = "PIID";
  static constexpr int SIZE = 4;

  void set_name(const char name[4]) { std::memcpy(_name, name, SIZE); }
  const char *get_name() const { return _name; }
  void write(std::uint8_t *ptr) const { std::memcpy(ptr, _name, SIZE); }

private:
  char _name[SIZE] = {0, 0, 0, 0};
};

} // namespace nudd
