#include "kiv/zarn/Application.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::zarn::Application;

Application::FileFormat make_format(const char *description, std::initializer_list<const char *> extensions) {
  Application::FileFormat format(description);
  for (const char *ext : extensions) {
    format._extensions.emplace_back(ext);
  }
  return format;
}

TEST(ApplicationFileFormat, MatchesNamesByTheirLastExtensionInAnyCase) {
  struct Case {
    const char *name;
    const char *ext;
    bool match;
  };
  const Case cases[] = {
      {"Mix.WAV", "wav", true},        {"mix.wav", "WAV", true},    {"mix.wav.mid", "mid", true},
      {"mix.wav.mid", "wav", false},   {"wav", "wav", false},       {"a.mid.mid", "mid", true},
      {"dir.wav/take", "wav", false},  {"", "wav", false},          {".wav", "wav", true},
      {"/x/Ä.FLAC", "flac", true},     {"mixwav", "wav", false},
  };
  for (const Case &c : cases) {
    const Application::FileFormat format = make_format("test", {c.ext});
    EXPECT_EQ(format(c.name), c.match) << c.name << " / " << c.ext;
  }
}

TEST(ApplicationFileFormat, TriesEveryExtensionAndKeepsItsDescription) {
  const Application::FileFormat format = make_format("SNDFILE", {"aiff", "aif", "wav"});
  EXPECT_EQ(format._description, "SNDFILE");
  EXPECT_TRUE(format("a.aif"));
  EXPECT_TRUE(format("a.WAV"));
  EXPECT_FALSE(format("a.ogg"));
  EXPECT_FALSE(make_format("none", {})("a.wav"));
}

TEST(ApplicationFileFormat, ANameThatIsNoUtf8IsLoggedAndComparedAsConverted) {
  kiv::test::LogCapture cap;
  const Application::FileFormat format = make_format("test", {"wav"});
  // The conversion stops at the bad byte: what came before it is compared.
  EXPECT_FALSE(format("take\xff.wav"));
  EXPECT_TRUE(cap.contains("Converting take\xff.wav to lower case failed. Ignoring"));
}

TEST(ApplicationIsMatching, IsTrueWhenOneFormatOfTheListMatches) {
  Application &app = Application::use_instance();
  EXPECT_EQ(&app, &Application::use_instance());
  Application::FileFormatList list;
  EXPECT_FALSE(app.is_matching("a.wav", list));
  list.push_back(make_format("MIDI", {"mid"}));
  list.push_back(make_format("Wave", {"wav"}));
  EXPECT_TRUE(app.is_matching("Song.MID", list));
  EXPECT_TRUE(app.is_matching("take.wav", list));
  EXPECT_FALSE(app.is_matching("take.ogg", list));
}

} // namespace
