#include "sperl_win32/MenuText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SperlMenuText, ASevenCharacterLabelSitsBetweenThreeAndTwentyEightDashes) {
  EXPECT_EQ(sperl::make_delimiter_text("Presets"), "--- Presets " + std::string(28, '-'));
}

TEST(SperlMenuText, LongLabelsShowNoTrailingDashes) {
  const std::string forty(40, 'x');
  EXPECT_EQ(sperl::make_delimiter_text(forty), "--- " + forty);
  const std::string thirty_six(36, 'y');
  EXPECT_EQ(sperl::make_delimiter_text(thirty_six), "--- " + thirty_six);
  const std::string thirty_five(35, 'z');
  EXPECT_EQ(sperl::make_delimiter_text(thirty_five), "--- " + thirty_five + " ");
}

TEST(SperlMenuText, LabelsAreCutAt123Characters) {
  const std::string text = sperl::make_delimiter_text(std::string(500, 'a'));
  EXPECT_EQ(text.size(), 127u);
}

TEST(SperlMenuText, AnEmptyLabelStillGivesAFortyCharacterLine) {
  EXPECT_EQ(sperl::make_delimiter_text(""), "---  " + std::string(35, '-'));
}

} // namespace
