#include "kiv/util/StringFilter.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::util::StringFilter;

// One pattern element: a literal, or a wild card when wild is true.
struct Elem {
  bool wild;
  const char *text;
};
const Elem W{true, ""};
Elem L(const char *t) {
  return Elem{false, t};
}

StringFilter make(const std::vector<Elem> &elems, bool lower = false) {
  StringFilter f;
  for (const auto &e : elems) {
    if (e.wild) {
      f.push_back_wild_card();
    } else {
      f.push_back(e.text);
    }
  }
  if (lower) {
    f.enable_lower_case();
  }
  return f;
}

TEST(StringFilter, MatchesLeftToRightWithoutBacktracking) {
  struct Case {
    std::vector<Elem> pattern;
    bool lower;
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      // The plug-in factory's cache files.
      {{L("fact-"), W, L(".dat")}, false, "fact-1234.dat", true},
      {{L("fact-"), W, L(".dat")}, false, "fact-.dat", true},
      {{L("fact-"), W, L(".dat")}, false, "fact-1234.dat.bak", false},
      {{L("fact-"), W, L(".dat")}, false, "xfact-1.dat", false},
      {{L("fact-"), W, L(".dat")}, false, "fact-", false},
      {{L("plug-"), W, L(".dat")}, false, "fact-1.dat", false},
      // One literal: only that exact text.
      {{L("abc")}, false, "abc", true},
      {{L("abc")}, false, "abd", false},
      {{L("abc")}, false, "abcd", false},
      {{L("abc")}, false, "ab", false},
      {{L("abc")}, false, "", false},
      // A single wild card and the empty pattern accept everything.
      {{W}, false, "", true},
      {{W}, false, "anything at all", true},
      {{}, false, "", true},
      {{}, false, "x", true},
      // The literal after a wild card is placed at its first occurrence.
      {{W, L("ab")}, false, "xabab", false},
      {{W, L("ab")}, false, "xab", true},
      {{W, L("ab")}, false, "ab", true},
      {{W, L("ab"), W}, false, "xabab", true},
      {{W, L("a"), W, L("c")}, false, "xaybzc", true},
      {{L("a"), W, W, L("c")}, false, "abc", true},
      // A "*" in a literal is an ordinary character; bytes compare exactly.
      {{L("a*")}, false, "a*", true},
      {{L("a*")}, false, "ab", false},
      {{L("A")}, false, "a", false},
      {{W, L("\xC3\xA9")}, false, "caf\xC3\xA9", true},
      // Lower case applies to the text, not to the literals.
      {{W, L(".dat")}, true, "A.DAT", true},
      {{W, L(".DAT")}, true, "A.DAT", false},
      {{W, L(".DAT")}, true, "a.dat", false},
      {{L("\xC3\xA9t\xC3\xA9")}, true, "\xC3\x89T\xC3\x89", true},
      {{L("x"), W, L("a.dat")}, true, std::string(300, 'X') + "A.DAT", true}, // a long name
      {{L("@[`{")}, true, "@[`{", true}, // the neighbours of A-Z stay
  };
  for (const auto &c : cases) {
    const StringFilter f = make(c.pattern, c.lower);
    EXPECT_EQ(f(c.text), c.expected) << f.to_debug_string() << " on \"" << c.text << "\"";
  }
}

TEST(StringFilter, DebugStringShowsLiteralsAndWildCards) {
  EXPECT_EQ(make({L("fact-"), W, L(".dat")}).to_debug_string(), "fact-*.dat");
  EXPECT_EQ(make({W, W}).to_debug_string(), "**");
  EXPECT_EQ(StringFilter().to_debug_string(), "");
}

TEST(StringFilter, CopiesAreDeepAndKeepTheFlag) {
  auto original = std::make_unique<StringFilter>(make({W, L(".dat")}, true));
  StringFilter copy(*original);
  StringFilter assigned = make({L("other")});
  assigned = *original;
  original.reset();
  for (const StringFilter *f : {&copy, &assigned}) {
    EXPECT_EQ(f->to_debug_string(), "*.dat");
    EXPECT_TRUE((*f)("X.DAT"));
    EXPECT_FALSE((*f)("x.da"));
  }
  // Self-assignment keeps the pattern.
  StringFilter &self = copy;
  copy = self;
  EXPECT_EQ(copy.to_debug_string(), "*.dat");
}

TEST(StringFilter, ClearDropsElementsAndLowerCase) {
  StringFilter f = make({L("ab")}, true);
  EXPECT_FALSE(f("AX"));
  f.clear();
  EXPECT_EQ(f.to_debug_string(), "");
  EXPECT_TRUE(f("AX"));
  f.push_back("ab");
  EXPECT_FALSE(f("AB")); // lower case is off again
  EXPECT_TRUE(f("ab"));
}

TEST(StringFilter, FailedLowerCaseIsLoggedAndTheConvertedStartIsMatched) {
  kiv::test::LogCapture cap;
  const std::string bad = std::string("AB") + "\xFF" + "CD";
  EXPECT_TRUE(make({L("ab"), W}, true)(bad));
  EXPECT_TRUE(cap.contains("operator()(): Lower case conversion failed. Error ignored."));
  EXPECT_FALSE(make({W, L("cd")}, true)(bad));
}

} // namespace
