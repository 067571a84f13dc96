#include "kiv/lurn/SpecificPlugin.h"

namespace kiv::lurn {

SpecificPlugin SpecificPlugin_find_from_id_string(const std::string &plug_id) {
  struct Entry {
    const char *id_0;
    SpecificPlugin type;
  };
  static constexpr Entry table[] = {
      {"Dranvek#KivTessorAudioInput", SpecificPlugin_AUDIO_IN},
      {"Dranvek#KivTessorAudioOutput", SpecificPlugin_AUDIO_OUT},
      {"Dranvek#KivTessorAudioTape", SpecificPlugin_TAPE},
  };
  for (const auto &e : table) {
    if (plug_id == e.id_0) {
      return e.type;
    }
  }
  return SpecificPlugin_NORMAL;
}

} // namespace kiv::lurn
