#include "kiv/txt/unicode/CharData.h"

#include "CharDataPrint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::txt::unicode;

// ---------------------------------------------------------------------------
// Grapheme clusters

struct GraphemeCase {
  long before;
  long after;
  bool boundary;
};

TEST(GraphemeBoundary, PairRuleOfExtendedClusters) {
  const GraphemeCase cases[] = {
      {0x000D, 0x000A, false}, // CR LF
      {0x000A, 0x000D, true},
      {0x000D, 0x0300, true},  // nothing attaches to a control
      {0x0061, 0x000D, true},
      {0x0061, 0x0300, false}, // combining grave
      {0x0061, 0x0903, false}, // spacing mark
      {0x0061, 0x0062, true},
      {0x0E40, 0x0E01, false}, // Thai prepended vowel
      {0x0000, 0x0300, true},
      {0x1100, 0x1100, false}, // L L
      {0x1100, 0x1160, false}, // L V
      {0x1100, 0xAC00, false}, // L LV
      {0x1100, 0xAC01, false}, // L LVT
      {0x1100, 0x11A8, true},  // L T
      {0xAC00, 0x1160, false}, // LV V
      {0xAC00, 0x11A8, false}, // LV T
      {0x1160, 0x11A8, false}, // V T
      {0xAC01, 0x11A8, false}, // LVT T
      {0xAC01, 0x1160, true},  // LVT V
      {0x11A8, 0x11A8, false}, // T T
      {0x11A8, 0x1100, true},  // T L
      {0xAC00, 0xAC00, true},  // LV LV
      {0x110000, 0x0300, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.after));
    EXPECT_EQ(CharData::is_grapheme_cluster_boundary(c.before, c.after), c.boundary);
  }
}

// ---------------------------------------------------------------------------
// Line breaks

constexpr LineBreakAction DB = LineBreakAction_DIRECT;
constexpr LineBreakAction IB = LineBreakAction_INDIRECT;
constexpr LineBreakAction CI = LineBreakAction_COMBINING_INDIRECT;
constexpr LineBreakAction CP = LineBreakAction_COMBINING_PROHIBITED;
constexpr LineBreakAction PB = LineBreakAction_PROHIBITED;
constexpr LineBreakAction EX = LineBreakAction_EXPLICIT;

struct LineCase {
  const char *name;
  std::vector<LineBreakProp> classes;
  int handled;
  std::vector<LineBreakAction> actions; // the first `handled` entries
};

TEST(LineBreaks, PairTableAlgorithm) {
  const LineCase cases[] = {
      {"a space gives a break after it", {LineBreakProp_AL, LineBreakProp_SP, LineBreakProp_AL}, 3, {PB, IB, EX}},
      {"several spaces", {LineBreakProp_AL, LineBreakProp_SP, LineBreakProp_SP, LineBreakProp_AL}, 4, {PB, PB, IB, EX}},
      {"CR LF ends the run after LF", {LineBreakProp_AL, LineBreakProp_CR, LineBreakProp_LF, LineBreakProp_AL}, 3,
       {PB, PB, EX}},
      {"a lone CR ends the run", {LineBreakProp_AL, LineBreakProp_CR, LineBreakProp_AL}, 2, {PB, EX}},
      {"CR first", {LineBreakProp_CR, LineBreakProp_AL}, 1, {EX}},
      {"LF first is a hard break", {LineBreakProp_LF, LineBreakProp_AL}, 1, {EX}},
      {"BK", {LineBreakProp_AL, LineBreakProp_BK, LineBreakProp_AL}, 2, {PB, EX}},
      {"NL", {LineBreakProp_AL, LineBreakProp_NL, LineBreakProp_AL}, 2, {PB, EX}},
      {"letters stay together", {LineBreakProp_AL, LineBreakProp_AL}, 2, {PB, EX}},
      {"ideographs break", {LineBreakProp_ID, LineBreakProp_ID, LineBreakProp_ID}, 3, {DB, DB, EX}},
      {"no break after an opening bracket, even after spaces",
       {LineBreakProp_OP, LineBreakProp_SP, LineBreakProp_AL}, 3, {PB, PB, EX}},
      {"no break before a closing bracket, even after spaces",
       {LineBreakProp_AL, LineBreakProp_SP, LineBreakProp_CL}, 3, {PB, PB, EX}},
      {"break after a hyphen", {LineBreakProp_AL, LineBreakProp_HY, LineBreakProp_AL}, 3, {PB, DB, EX}},
      {"a number with a prefix and a postfix",
       {LineBreakProp_PR, LineBreakProp_NU, LineBreakProp_IS, LineBreakProp_NU, LineBreakProp_PO}, 5,
       {PB, PB, PB, PB, EX}},
      {"a mark stays with its base", {LineBreakProp_ID, LineBreakProp_CM, LineBreakProp_ID}, 3, {PB, DB, EX}},
      {"a mark after a space acts as a letter", {LineBreakProp_AL, LineBreakProp_SP, LineBreakProp_CM}, 3,
       {PB, CI, EX}},
      {"a mark after an opening bracket and space",
       {LineBreakProp_OP, LineBreakProp_SP, LineBreakProp_CM}, 3, {PB, CP, EX}},
      {"a leading space allows a break after it", {LineBreakProp_SP, LineBreakProp_AL}, 2, {IB, EX}},
      {"a leading space acts as a word joiner", {LineBreakProp_SP, LineBreakProp_CL}, 2, {PB, EX}},
      {"zero-width space", {LineBreakProp_AL, LineBreakProp_ZW, LineBreakProp_AL}, 3, {PB, DB, EX}},
      {"word joiner", {LineBreakProp_ID, LineBreakProp_WJ, LineBreakProp_ID}, 3, {PB, PB, EX}},
      {"glue", {LineBreakProp_ID, LineBreakProp_GL, LineBreakProp_ID}, 3, {PB, PB, EX}},
      {"Hangul syllable", {LineBreakProp_JL, LineBreakProp_JV, LineBreakProp_JT, LineBreakProp_H2}, 4,
       {PB, PB, DB, EX}},
      {"an unresolved class is read as a letter", {LineBreakProp_AL, LineBreakProp_XX, LineBreakProp_AI}, 3,
       {PB, PB, EX}},
      {"a single character", {LineBreakProp_AL}, 1, {EX}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LineBreakAction> actions(c.classes.size(), static_cast<LineBreakAction>(99));
    const int n = CharData::find_line_breaks(actions.data(), c.classes.data(), static_cast<int>(c.classes.size()));
    ASSERT_EQ(n, c.handled);
    actions.resize(n);
    EXPECT_EQ(actions, c.actions);
  }
}

TEST(LineBreaks, CallerContinuesAfterEachHardBreak) {
  const LineBreakProp classes[] = {LineBreakProp_AL, LineBreakProp_CR, LineBreakProp_LF, LineBreakProp_AL,
                                   LineBreakProp_SP, LineBreakProp_AL};
  LineBreakAction actions[6];
  int done = 0;
  std::vector<int> runs;
  while (done < 6) {
    const int n = CharData::find_line_breaks(actions + done, classes + done, 6 - done);
    ASSERT_GT(n, 0);
    runs.push_back(n);
    done += n;
  }
  EXPECT_EQ(runs, (std::vector<int>{3, 3}));
  EXPECT_EQ(actions[2], EX);
  EXPECT_EQ(actions[3], PB);
  EXPECT_EQ(actions[4], IB);
  EXPECT_EQ(actions[5], EX);
}

TEST(LineBreaks, EmptyOrMissingInputHandlesNothing) {
  LineBreakAction actions[1];
  const LineBreakProp classes[] = {LineBreakProp_AL};
  EXPECT_EQ(CharData::find_line_breaks(actions, classes, 0), 0);
  EXPECT_EQ(CharData::find_line_breaks(nullptr, classes, 1), 0);
  EXPECT_EQ(CharData::find_line_breaks(actions, nullptr, 1), 0);
}

TEST(LineBreaks, ComplexContextRunIsNotBrokenByDefault) {
  const LineBreakProp classes[] = {LineBreakProp_ID, LineBreakProp_SA, LineBreakProp_SA, LineBreakProp_SA,
                                   LineBreakProp_ID, LineBreakProp_SP, LineBreakProp_SA};
  LineBreakAction actions[7];
  ASSERT_EQ(CharData::find_line_breaks(actions, classes, 7), 7);
  const std::vector<LineBreakAction> got(actions, actions + 7);
  // Past the run its end acts as a letter: a letter and an ideograph break;
  // spaces before a run still allow a break.
  EXPECT_EQ(got, (std::vector<LineBreakAction>{PB, PB, PB, DB, PB, IB, EX}));
}

struct ComplexCall {
  LineBreakProp first;
  LineBreakProp cur;
  int remaining;
};
std::vector<ComplexCall> g_calls;
int g_answer = 0;

int record_complex(LineBreakAction *actions, const LineBreakProp *classes, LineBreakProp cur, int remaining) {
  g_calls.push_back({classes[0], cur, remaining});
  for (int k = 0; k < g_answer && k < remaining; ++k) {
    actions[k] = LineBreakAction_DIRECT;
  }
  return g_answer;
}

TEST(LineBreaks, ComplexContextFunctionGetsTheRunFromThePositionBefore) {
  const LineBreakProp classes[] = {LineBreakProp_AL, LineBreakProp_SA, LineBreakProp_SA, LineBreakProp_AL};
  LineBreakAction actions[4];
  g_calls.clear();
  g_answer = 2;
  ASSERT_EQ(CharData::find_line_breaks(actions, classes, 4, record_complex), 4);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].first, LineBreakProp_AL);
  EXPECT_EQ(g_calls[0].cur, LineBreakProp_AL);
  EXPECT_EQ(g_calls[0].remaining, 4);
  EXPECT_EQ(actions[0], DB);
  EXPECT_EQ(actions[1], DB);
  EXPECT_EQ(actions[2], PB); // the run's end and a letter
  EXPECT_EQ(actions[3], EX);
}

TEST(LineBreaks, ComplexContextFunctionThatMisreportsIsHeldToTheText) {
  const LineBreakProp classes[] = {LineBreakProp_AL, LineBreakProp_SA, LineBreakProp_SA};
  for (const int answer : {0, -5, 1000}) {
    SCOPED_TRACE(answer);
    LineBreakAction actions[3];
    g_calls.clear();
    g_answer = answer;
    EXPECT_EQ(CharData::find_line_breaks(actions, classes, 3, record_complex), 3);
    EXPECT_EQ(actions[2], EX);
    EXPECT_LE(g_calls.size(), 2u);
  }
}

// ---------------------------------------------------------------------------
// Word boundaries

struct WordCase {
  const char *name;
  std::vector<WordBreakProp> props;
  std::vector<bool> breaks;
};

TEST(WordBreaks, BoundariesFollowTheWordRules) {
  constexpr WordBreakProp O = WordBreakProp_Other, CR = WordBreakProp_CR, LF = WordBreakProp_LF,
                          NL = WordBreakProp_Newline, X = WordBreakProp_Extend, F = WordBreakProp_Format,
                          K = WordBreakProp_Katakana, A = WordBreakProp_ALetter, ML = WordBreakProp_MidLetter,
                          MN = WordBreakProp_MidNum, MNL = WordBreakProp_MidNumLet, N = WordBreakProp_Numeric,
                          E = WordBreakProp_ExtendNumLet;
  const WordCase cases[] = {
      {"apostrophe between letters", {A, MNL, A}, {false, false, true}},
      {"colon between letters", {A, ML, A}, {false, false, true}},
      {"comma between digits", {N, MN, N}, {false, false, true}},
      {"full stop between digits", {N, MNL, N}, {false, false, true}},
      {"letter then space", {A, O}, {true, true}},
      {"letters run", {A, A, A}, {false, false, true}},
      {"letters and digits run", {A, N, A}, {false, false, true}},
      {"a middle letter at the end", {A, ML}, {true, true}},
      {"a middle letter before a space", {A, ML, O}, {true, true, true}},
      {"comma between letters", {A, MN, A}, {true, true, true}},
      {"colon between digits", {N, ML, N}, {true, true, true}},
      {"full stop from digit to letter", {N, MNL, A}, {true, true, true}},
      {"two middle characters", {A, ML, ML, A}, {true, true, true, true}},
      {"CR LF", {CR, LF}, {false, true}},
      {"LF CR", {LF, CR}, {true, true}},
      {"before and after a newline", {A, NL, A}, {true, true, true}},
      {"a mark attaches to a letter", {A, X, A}, {false, false, true}},
      {"marks inside a joined word", {A, X, ML, F, A}, {false, false, false, false, true}},
      {"a mark after the middle and before a digit", {N, MN, X, N}, {false, false, false, true}},
      {"a mark after CR stands alone", {CR, X, A}, {true, true, true}},
      {"a format character first", {F, A}, {true, true}},
      {"katakana runs", {K, K, A}, {false, true, true}},
      {"underscore joins", {A, E, N, E, K}, {false, false, false, false, true}},
      {"underscore after other", {O, E}, {true, true}},
      {"spaces", {O, O}, {true, true}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.props.size());
    std::unique_ptr<bool[]> breaks(new bool[n]);
    CharData::find_word_breaks(breaks.get(), c.props.data(), n);
    EXPECT_EQ(std::vector<bool>(breaks.get(), breaks.get() + n), c.breaks);
  }
}

TEST(WordBreaks, WorksOnPropertiesLookedUpFromText) {
  const std::u32string text = U"can't 3,5 x";
  std::vector<WordBreakProp> props;
  for (char32_t c : text) {
    props.push_back(CharData::get_word_break_prop(static_cast<long>(c)));
  }
  std::unique_ptr<bool[]> breaks(new bool[props.size()]);
  CharData::find_word_breaks(breaks.get(), props.data(), static_cast<int>(props.size()));
  std::string marks;
  for (std::size_t i = 0; i < props.size(); ++i) {
    marks += breaks[i] ? '|' : '.';
  }
  // c a n ' t _ 3 , 5 _ x
  EXPECT_EQ(marks, "....||..|||");
}

} // namespace
