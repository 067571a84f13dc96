#include "kiv/smev/Chk.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginDsp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::smev::Chk;
using kiv::smev::PluginDsp;

TEST(SmevChk, PlugIdStrCodes) {
  struct Case {
    const char *id;
    char end;
    int want;
  };
  const Case cases[] = {
      {"ChangeMe#ChangeMe", '\0', kiv::smev::Err_FORBIDDEN_CONTENT},
      {"ChangeMe#ChangeMeX", '\0', kiv::smev::Err_OK}, // longer than the placeholder
      {"ChangeMe#ChangeM", '\0', kiv::smev::Err_OK},
      {"abcde", '\0', kiv::smev::Err_INVALID_SIZE},
      {"abcdef", '\0', kiv::smev::Err_OK},
      {"", '\0', kiv::smev::Err_INVALID_SIZE},
      {"abc\tdefgh", '\0', kiv::smev::Err_FORBIDDEN_CHAR},
      {"ab\x1F", '\0', kiv::smev::Err_FORBIDDEN_CHAR}, // found before the size
      {"a b c d", '\0', kiv::smev::Err_OK},            // a blank is allowed
      {"\xC3\xA9t\xC3\xA9\xC3\xA9", '\0', kiv::smev::Err_OK}, // UTF-8 bytes pass
      {"\x7F\x7F\x7F\x7F\x7F\x7F", '\0', kiv::smev::Err_OK},
      // With a list separator as the end character.
      {"abcdef,ghi", ',', kiv::smev::Err_OK},
      {"abc,defghi", ',', kiv::smev::Err_INVALID_SIZE},
      {",abcdefgh", ',', kiv::smev::Err_INVALID_SIZE},
      {"ChangeMe#ChangeMe;x", ';', kiv::smev::Err_FORBIDDEN_CONTENT},
      // The text ends before the separator: its zero is a forbidden character.
      {"abcdefgh", ',', kiv::smev::Err_FORBIDDEN_CHAR},
      {"", ',', kiv::smev::Err_FORBIDDEN_CHAR},
      {nullptr, '\0', kiv::smev::Err_INVALID_SIZE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Chk::check_plug_id_str(c.id, c.end), c.want) << (c.id != nullptr ? c.id : "(null)");
  }
}

TEST(SmevChk, ErrorValues) {
  EXPECT_EQ(Chk::check_plug_id_str("ChangeMe#ChangeMe", '\0'), -14489);
  EXPECT_EQ(Chk::check_plug_id_str("five5", '\0'), -14488);
  EXPECT_EQ(Chk::check_plug_id_str("", '\0'), -14488);
  EXPECT_EQ(Chk::check_plug_id_str("tab\there", '\0'), -14490);
  EXPECT_EQ(std::string(Chk::_forbidden_plug_id_0), "ChangeMe#ChangeMe");
  EXPECT_EQ(Chk::PLUG_ID_MIN_LEN, 6);
}

TEST(SmevChk, PlugIdCharLooksAtLow21Bits) {
  struct Case {
    long ch;
    int want;
  };
  const Case cases[] = {
      {0, 0},           {31, 0},          {32, 1},          {'A', 1},         {0x10FFFF, 1},
      {0x200000, 0},    {0x20001F, 0},    {0x200020, 1},    {-1, 1}, // 0x1FFFFF
      {-128, 1},        {static_cast<long>(0xFFE00000L), 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Chk::check_plug_id_char(c.ch), c.want) << c.ch;
  }
}

// Both ports built from the same description.
struct ConfCase {
  const char *name;
  int max_nbr_pins;
  int nbr_pins;
  bool chn_flag; // channel array present
  int chn[3];
  bool to_be_set;
  bool to_be_filled;
  bool nego_after;
};

TEST(SmevChk, AudioConfChecks) {
  const ConfCase cases[] = {
      {"zero pins, no channel array", 0, 0, false, {}, true, false, true},
      {"zero pins, channel array", 0, 0, true, {}, true, true, true},
      {"two stereo pins", 2, 2, true, {2, 2}, true, true, true},
      {"more pins than allowed", 1, 2, true, {2, 2}, true, true, false},
      {"a pin without channels", 3, 3, true, {2, 0, 1}, false, true, false},
      {"negative channel count", 3, 1, true, {-1}, false, true, false},
      {"pins but no channel array", 2, 2, false, {}, false, false, false},
      {"negative pin count", 2, -1, true, {}, false, true, false},
      {"negative maximum", -1, 0, true, {}, true, false, false},
  };
  for (const ConfCase &c : cases) {
    SCOPED_TRACE(c.name);
    int chn_in[3] = {c.chn[0], c.chn[1], c.chn[2]};
    int chn_out[3] = {c.chn[0], c.chn[1], c.chn[2]};
    PluginDsp::AudioConf conf{};
    conf.port[0] = {c.max_nbr_pins, c.nbr_pins, c.chn_flag ? chn_in : nullptr};
    conf.port[1] = {c.max_nbr_pins, c.nbr_pins, c.chn_flag ? chn_out : nullptr};
    EXPECT_EQ(Chk::check_audio_conf_to_be_set(conf), c.to_be_set);
    EXPECT_EQ(Chk::check_audio_conf_to_be_filled(conf), c.to_be_filled);
    EXPECT_EQ(Chk::check_audio_conf_nego_before(conf), c.to_be_set && c.to_be_filled);
    EXPECT_EQ(Chk::check_audio_conf_nego_after(conf), c.nego_after);
  }
}

TEST(SmevChk, AudioConfChecksLookAtBothPorts) {
  int good[2] = {1, 2};
  int bad[2] = {1, 0};
  PluginDsp::AudioConf conf{};
  conf.port[0] = {2, 2, good};
  conf.port[1] = {2, 2, bad};
  EXPECT_FALSE(Chk::check_audio_conf_to_be_set(conf));
  conf.port[0] = {2, 2, bad};
  conf.port[1] = {2, 2, good};
  EXPECT_FALSE(Chk::check_audio_conf_to_be_set(conf));

  conf.port[0] = {2, 2, good};
  conf.port[1] = {1, 2, good};
  EXPECT_FALSE(Chk::check_audio_conf_nego_after(conf));
  conf.port[1] = {2, 0, nullptr};
  EXPECT_TRUE(Chk::check_audio_conf_to_be_set(conf));
  EXPECT_FALSE(Chk::check_audio_conf_to_be_filled(conf));
}

TEST(SmevChk, OnlyTheUsedPinsAreRead) {
  // Channel counts past nbr_pins are not looked at.
  int chn[4] = {2, 2, 0, -5};
  PluginDsp::AudioConf conf{};
  conf.port[0] = {4, 2, chn};
  conf.port[1] = {4, 2, chn};
  EXPECT_TRUE(Chk::check_audio_conf_to_be_set(conf));
}

TEST(SmevEventList, CheckEvents) {
  // The events are never read, so any address stands for one here.
  int storage[3] = {};
  const auto *e0 = reinterpret_cast<const PluginDsp::Event *>(&storage[0]);
  const auto *e1 = reinterpret_cast<const PluginDsp::Event *>(&storage[1]);
  const PluginDsp::Event *full[3] = {e0, e1, e0};
  const PluginDsp::Event *holed[3] = {e0, nullptr, e1};
  struct Case {
    const char *name;
    const PluginDsp::Event **arr;
    int nbr;
    bool want;
  };
  const Case cases[] = {
      {"no array, no events", nullptr, 0, true},
      {"no array, events", nullptr, 2, false},
      {"no array, negative count", nullptr, -1, false},
      {"array, no events", holed, 0, true},
      {"all pointers set", full, 3, true},
      {"null pointer inside the count", holed, 3, false},
      {"null pointer past the count", holed, 1, true},
      {"negative count checks nothing", holed, -4, true},
  };
  for (const Case &c : cases) {
    PluginDsp::EventList list{c.arr, c.nbr};
    EXPECT_EQ(list.check_events(), c.want) << c.name;
  }
}

} // namespace
