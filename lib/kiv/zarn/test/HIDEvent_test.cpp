#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"
#include "kiv/zarn/HIDEvent.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiv::zarn;

bool same(const HIDEvent &a, const HIDEvent &b) {
  const Key &ka = a._key;
  const Key &kb = b._key;
  return a._type == b._type && a._button_nbr == b._button_nbr && a._click_count == b._click_count &&
         a._location == b._location && a._delta == b._delta && ka.get_key_code() == kb.get_key_code() &&
         ka.get_key_char() == kb.get_key_char() && ka.has_shift_modifier() == kb.has_shift_modifier() &&
         ka.has_alt_modifier() == kb.has_alt_modifier() && ka.has_command_modifier() == kb.has_command_modifier() &&
         a._str == b._str;
}

std::vector<std::uint8_t> bytes_of(const HIDEvent &event) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  event.write(out);
  return bytes;
}

HIDEvent full_event(HIDEvent::Type type) {
  HIDEvent event;
  event._type = type;
  event._button_nbr = 2;
  event._click_count = 3;
  event._location = {10.5f, -3.25f};
  event._delta = {0.5f, 120.0f};
  event._key = Key::Alt + Key(KeyCode_PERIOD);
  event._str = "h\xC3\xA9llo \xF0\x9F\x98\x80";
  return event;
}

TEST(ZarnHidEvent, EveryTypeRoundTripsThroughItsBinaryForm) {
  for (int type = 0; type <= 7; ++type) {
    const HIDEvent event = full_event(HIDEvent::Type(type));
    const auto bytes = bytes_of(event);
    ASSERT_EQ(bytes.size(), 34u + event._str.size());
    HIDEvent back;
    kiv::util::BinaryStreamInput in(bytes);
    EXPECT_EQ(back.read(in), 0);
    EXPECT_TRUE(same(back, event)) << type;
    EXPECT_TRUE(in.empty());
  }
}

TEST(ZarnHidEvent, TheFormIsBigEndianAndAnEmptyTextIsFourZeroBytes) {
  HIDEvent event;
  event._type = HIDEvent::Type_KEY_PRESSED;
  event._location = {1.0f, 0.0f};
  event._key = Key::Shift + Key(KeyCode_A);
  const auto bytes = bytes_of(event);
  const std::vector<std::uint8_t> expected = {4, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              1, 0, 0, 0, 0, 0, 61, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

TEST(ZarnHidEvent, AStreamEndingInsideTheDeltaKeepsTheLaterFields) {
  const HIDEvent written = full_event(HIDEvent::Type_MOUSE_WHEEL_MOVED);
  auto bytes = bytes_of(written);
  bytes.resize(17); // the delta's x and half its y
  HIDEvent event = full_event(HIDEvent::Type_KEY_RELEASED);
  event._delta = {7.0f, 8.0f};
  event._key = Key(KeyChar_Q);
  event._str = "kept";
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(event.read(in), kiv::util::Err_EOS);
  EXPECT_EQ(event._type, HIDEvent::Type_MOUSE_WHEEL_MOVED);
  EXPECT_EQ(event._delta._x, 0.5f);
  EXPECT_EQ(event._delta._y, 8.0f);
  EXPECT_EQ(event._key.get_key_char(), KeyChar_Q);
  EXPECT_EQ(event._str, "kept");
}

TEST(ZarnHidEvent, ButtonNumbersAndClicksKeepTheirLowByte) {
  HIDEvent event = full_event(HIDEvent::Type_MOUSE_BUTTON_PRESSED);
  event._button_nbr = 300;
  event._click_count = 257;
  const auto bytes = bytes_of(event);
  HIDEvent back;
  kiv::util::BinaryStreamInput in(bytes);
  ASSERT_EQ(back.read(in), 0);
  EXPECT_EQ(back._button_nbr, 44);
  EXPECT_EQ(back._click_count, 1);
}

TEST(ZarnHidEvent, TypeByteNoneReadsAsNoneAndOtherUnknownBytesFail) {
  const auto none_bytes = bytes_of(HIDEvent());
  EXPECT_EQ(none_bytes[0], 0xFF);
  HIDEvent back = full_event(HIDEvent::Type_KEY_PRESSED);
  kiv::util::BinaryStreamInput in(none_bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._type, HIDEvent::Type_NONE);
  for (int type : {8, 100, 254}) {
    auto bytes = bytes_of(full_event(HIDEvent::Type_KEY_PRESSED));
    bytes[0] = std::uint8_t(type);
    HIDEvent event;
    kiv::util::BinaryStreamInput bad(bytes);
    EXPECT_EQ(event.read(bad), kiv::util::Err_INVALID_VALUE) << type;
    EXPECT_EQ(event._type, HIDEvent::Type_NONE);
  }
}

TEST(ZarnHidEvent, VectorsRoundTripAndLyingCountsOrLengthsFailBeforeAllocating) {
  std::vector<HIDEvent> events = {full_event(HIDEvent::Type_KEY_PRESSED), full_event(HIDEvent::Type_CHARACTERS_TYPED)};
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  HIDEvent::write(out, events);
  {
    std::vector<HIDEvent> back(1);
    kiv::util::BinaryStreamInput in(bytes);
    EXPECT_EQ(HIDEvent::read(in, back), 0);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(same(back[1], events[0]));
    EXPECT_TRUE(same(back[2], events[1]));
  }
  {
    // A count of a million with two records' bytes behind it.
    auto lying = bytes;
    lying[0] = 0;
    lying[1] = 0x0F;
    std::vector<HIDEvent> back;
    kiv::util::BinaryStreamInput in(lying);
    EXPECT_EQ(HIDEvent::read(in, back), kiv::util::Err_EOS);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(back.capacity(), 0u);
  }
  {
    // The first text's length claims 4 GiB.
    auto lying = bytes;
    lying[4 + 30] = 0xFF;
    std::vector<HIDEvent> back;
    kiv::util::BinaryStreamInput in(lying);
    EXPECT_EQ(HIDEvent::read(in, back), kiv::util::Err_EOS);
    EXPECT_TRUE(back.empty());
  }
}

TEST(ZarnHidEvent, TraceLogsTheTypeAndItsFieldsAndANoneEventOnlyItsHead) {
  kiv::test::LogCapture log;
  HIDEvent key_event;
  key_event._type = HIDEvent::Type_KEY_PRESSED;
  key_event._key = Key::Shift + Key(KeyChar_S);
  key_event.trace();
  HIDEvent text_event;
  text_event._type = HIDEvent::Type_CHARACTERS_TYPED;
  text_event._str = "\xC3\xA9";
  text_event.trace();
  HIDEvent().trace();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_NE(lines[0].text.find("HIDEvent:"), std::string::npos);
  // The indentation goes into the written line, not the captured text.
  EXPECT_EQ(lines[1].text, "KEY_PRESSED");
  EXPECT_EQ(lines[2].text, "Shift    S");
  EXPECT_EQ(lines[3].text, "HIDEvent:");
  EXPECT_EQ(lines[4].text, "CHARACTERS_TYPED");
  EXPECT_EQ(lines[5].text, "\xC3\xA9");
  EXPECT_EQ(lines[6].text, "HIDEvent:");
}

} // namespace
