#include "kiv/lurn/SpecificPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kiv::lurn;

TEST(SpecificPlugin, OnlyTheWholeBuiltInIdentifiersAreSpecific) {
  struct Case {
    std::string id;
    SpecificPlugin expected;
  };
  const Case cases[] = {
      {"Dranvek#KivTessorAudioInput", SpecificPlugin_AUDIO_IN},
      {"Dranvek#KivTessorAudioOutput", SpecificPlugin_AUDIO_OUT},
      {"Dranvek#KivTessorAudioTape", SpecificPlugin_TAPE},
      {"Dranvek#KivTessorAudioTapeX", SpecificPlugin_NORMAL},
      {"Dranvek#KivTessorAudioTap", SpecificPlugin_NORMAL},
      {"dranvek#KivTessorAudioTape", SpecificPlugin_NORMAL},
      {std::string("Dranvek#KivTessorAudioTape\0", 27), SpecificPlugin_NORMAL},
      {"", SpecificPlugin_NORMAL},
      {"Dranvek#Gain", SpecificPlugin_NORMAL},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.expected, SpecificPlugin_find_from_id_string(c.id)) << c.id;
  }
}

} // namespace
