#include "kiv/svnrev/SvnRev.h"

#include <gtest/gtest.h>

namespace {

using kiv::svnrev::SvnRev;

TEST(SvnRev, ThisBuildHasRevision73133) {
  EXPECT_STREQ(SvnRev::KEYWORD_TXT, "$Revision: 73133 $");
  EXPECT_EQ(SvnRev::use_instance().get_rev_nbr(), 73133);
  EXPECT_EQ(SvnRev::use_instance().get_rev_nbr_str(), "73133");
  EXPECT_EQ(&SvnRev::use_instance(), &SvnRev::use_instance());
}

TEST(SvnRev, AKeywordTextThatDoesNotReadAsThreeItemsGivesError) {
  struct Case {
    const char *keyword;
    long nbr;
    const char *txt;
  };
  const Case case_arr[] = {
      {"$Revision: 73133 $", 73133, "73133"},
      {"$Rev: 5 x", 5, "5"},
      {"$Revision: -2 $", -2, "-2"},
      {"$Revision: 007 $", 7, "7"},
      {"$Revision$", -1, "error"},
      {"$Revision: $", -1, "error"},
      {"$Revision: 73133", -1, "error"},
      {"$Revision: x $", -1, "error"},
      {"", -1, "error"},
      {nullptr, -1, "error"},
  };
  for (const Case &c : case_arr) {
    const SvnRev rev(c.keyword);
    EXPECT_EQ(rev.get_rev_nbr(), c.nbr) << (c.keyword != nullptr ? c.keyword : "null");
    EXPECT_EQ(rev.get_rev_nbr_str(), c.txt);
  }
}

TEST(SvnRev, OverlongWordsAreReadWithoutOverflow) {
  const std::string keyword = std::string(200, 'w') + " 12 " + std::string(200, 'w');
  const SvnRev rev(keyword.c_str());
  // The first word is read in pieces, so the number is not where it is expected.
  EXPECT_EQ(rev.get_rev_nbr(), -1);
  EXPECT_EQ(rev.get_rev_nbr_str(), "error");
}

} // namespace
