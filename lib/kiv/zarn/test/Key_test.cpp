#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/plat/KeyInput.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::zarn::Key;
using namespace kiv::zarn;

Key key_from_keyboard(std::uint16_t vk, char level0_char, bool shift_flag = false) {
  plat::KeyInput input;
  input._vk = vk;
  input._level0_char = level0_char;
  input._shift_flag = shift_flag;
  return Key(input);
}

TEST(ZarnKey, AKeyFromTheKeyboardMatchesItsCodeAndItsLetterButNotWithOtherModifiers) {
  const Key k = key_from_keyboard('Q', 'q');
  EXPECT_EQ(k.get_key_code(), KeyCode_Q);
  EXPECT_EQ(k.get_key_char(), KeyChar_Q);
  EXPECT_TRUE(k == Key(KeyCode_Q));
  EXPECT_TRUE(k == Key(KeyChar_Q));
  EXPECT_FALSE(k == Key::Shift + Key(KeyChar_Q));
  EXPECT_TRUE(key_from_keyboard('Q', 'q', true) == Key::Shift + Key(KeyChar_Q));
}

TEST(ZarnKey, EmptyKeysEqualOnlyEmptyKeys) {
  EXPECT_TRUE(Key() == Key());
  EXPECT_FALSE(Key() == Key(KeyCode_A));
  EXPECT_FALSE(Key(KeyCode_A) == Key());
  EXPECT_TRUE(Key() != Key(KeyChar_A));
}

TEST(ZarnKey, SumsTakeTheFirstOperandThatHasACodeOrALetter) {
  const Key command_t = Key::Command + Key(KeyChar_T);
  EXPECT_TRUE(command_t.has_command_modifier());
  EXPECT_EQ(command_t.get_key_char(), KeyChar_T);
  EXPECT_EQ(command_t.get_key_code(), KeyCode_UNKNOWN);
  const Key f1 = Key(KeyCode_F1) + Key(KeyChar_A);
  EXPECT_EQ(f1.get_key_code(), KeyCode_F1);
  EXPECT_EQ(f1.get_key_char(), KeyChar_NONE);
  const Key three = Key::Command + Key::Shift + Key(KeyChar_Z);
  EXPECT_TRUE(three.has_command_modifier() && three.has_shift_modifier() && !three.has_alt_modifier());
  EXPECT_EQ(three.get_key_char(), KeyChar_Z);
}

TEST(ZarnKey, PlacesOutsideTheTableHaveNoCode) {
  EXPECT_EQ(key_from_keyboard(0x2D, 0).get_key_code(), KeyCode_UNKNOWN); // Insert
  EXPECT_EQ(key_from_keyboard(0, 0).get_key_code(), KeyCode_UNKNOWN);
  EXPECT_EQ(key_from_keyboard(0xBC, 0).get_key_code(), KeyCode_COMMA);
  EXPECT_EQ(key_from_keyboard('0', 0).get_key_code(), KeyCode_0);
  EXPECT_EQ(key_from_keyboard(0x83, 0).get_key_code(), KeyCode_F20);
}

TEST(ZarnKey, TheTableGivesEachCodeItsOwnNumber) {
  EXPECT_EQ(KeyCode_Q, 49);
  EXPECT_EQ(KeyCode_A, 61);
  EXPECT_EQ(KeyCode_1, 84);
  EXPECT_EQ(KeyCode_0, 93);
  EXPECT_EQ(KeyCode_NBR_ELT, 96);
  for (int i = 0; i < KeyCode_NBR_ELT; ++i) {
    EXPECT_EQ(Key_KeyMap::use_instance().find(Key_KeyMap::_scan_code_arr[i]), KeyCode(i)) << i;
  }
}

TEST(ZarnKey, ToUtf8GivesOneUsCharacterOrNothing) {
  struct Case {
    Key key;
    bool ok;
    const char *text;
  };
  const Case cases[] = {
      {Key(KeyChar_A), true, "a"},
      {Key::Shift + Key(KeyChar_A), true, "A"},
      {Key::Command + Key(KeyChar_A), false, ""},
      {Key::Alt + Key(KeyChar_A), false, ""},
      {Key::Shift + Key(KeyCode_1), true, "1"},
      {Key(KeyCode_F1), false, ""},
      {Key(KeyCode_SLASH), true, "/"},
      {Key(), false, ""},
  };
  for (const Case &c : cases) {
    std::string text = "old";
    EXPECT_EQ(c.key.to_utf_8(text), c.ok);
    EXPECT_EQ(text, c.text);
  }
}

TEST(ZarnKey, MenuInfoGivesTheAcceleratorAndTheLabel) {
  struct Case {
    Key key;
    std::uint8_t virt;
    std::uint16_t vk;
    const char *label;
  };
  const Case cases[] = {
      {Key::Command + Key::Shift + Key(KeyChar_S), 13, 0x53, "Ctrl+Shift+S"},
      {Key::Command + Key(KeyCode_COMMA), 9, 0xBC, "Ctrl+,"},
      {Key::Alt + Key(KeyCode_F4), 0x11, 0x73, "Alt+F4"},
      {Key(KeyCode_ESCAPE), 1, 0x1B, "Esc"},
  };
  for (const Case &c : cases) {
    plat::ACCEL accel;
    accel.cmd = 77;
    std::string text;
    ASSERT_TRUE(c.key.to_menu_info(accel, text));
    EXPECT_EQ(accel.fVirt, c.virt);
    EXPECT_EQ(accel.key, c.vk);
    EXPECT_EQ(accel.cmd, 77);
    EXPECT_EQ(text, c.label);
  }
  plat::ACCEL accel;
  std::string text = "old";
  EXPECT_FALSE(Key::Command.to_menu_info(accel, text));
  EXPECT_EQ(text, "");
}

TEST(ZarnKey, ElevenBytesRoundTripAndTenRestoreFlagsAndCode) {
  const Key key = key_from_keyboard('Y', 'z', true) + Key::Command;
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  key.write(out);
  ASSERT_EQ(bytes.size(), 11u);
  const std::vector<std::uint8_t> expected = {1, 0, 1, 0, 0, 0, 54, 0, 0, 0, 25};
  EXPECT_EQ(bytes, expected);
  {
    Key back;
    kiv::util::BinaryStreamInput in(bytes);
    EXPECT_EQ(back.read(in), 0);
    EXPECT_EQ(back.get_key_code(), KeyCode_Y);
    EXPECT_EQ(back.get_key_char(), KeyChar_Z);
    EXPECT_TRUE(back.has_shift_modifier() && back.has_command_modifier() && !back.has_alt_modifier());
  }
  kiv::test::LogCapture log;
  bytes.pop_back();
  Key back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), kiv::util::Err_EOS);
  EXPECT_EQ(back.get_key_code(), KeyCode_Y);
  EXPECT_EQ(back.get_key_char(), KeyChar_NONE);
  EXPECT_TRUE(back.has_shift_modifier() && back.has_command_modifier());
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZarnKey, KeysOrderByLetterThenCodeThenModifiers) {
  EXPECT_TRUE(Key(KeyChar_A) < Key(KeyChar_B));
  EXPECT_FALSE(Key(KeyChar_B) < Key(KeyChar_A));
  EXPECT_TRUE(Key(KeyCode_Q) < Key(KeyCode_W));
  EXPECT_TRUE(Key(KeyCode_Q) < Key::Shift + Key(KeyCode_Q));
  EXPECT_TRUE(Key::Shift + Key(KeyCode_Q) < Key::Alt + Key(KeyCode_W));
  EXPECT_FALSE(Key(KeyCode_Q) < Key(KeyCode_Q));
}

TEST(ZarnKey, TraceLogsTheModifiersAndTheLetter) {
  kiv::test::LogCapture log;
  (Key::Shift + Key::Command + Key(KeyChar_S)).trace();
  Key(KeyCode_F1).trace();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].text.find("Shift  Command  S"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[1].text.find("   *"), std::string::npos) << lines[1].text;
}

} // namespace
