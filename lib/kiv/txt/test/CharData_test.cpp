#include "kiv/txt/unicode/CharData.h"

#include "CharDataPrint.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace kiv::txt::unicode;

struct MappingCase {
  long cp;
  long upper;
  long lower;
  long title;
};

TEST(CharData, SimpleCaseMappingsFollowTheDatabase) {
  const MappingCase cases[] = {
      {0x0041, 0x0041, 0x0061, 0x0041},  // A
      {0x0061, 0x0041, 0x0061, 0x0041},  // a
      {0x00DF, 0x00DF, 0x00DF, 0x00DF},  // sharp s has no simple upper case
      {0x00FF, 0x0178, 0x00FF, 0x0178},  // y with diaeresis maps outside Latin-1
      {0x0130, 0x0130, 0x0069, 0x0130},  // capital I with dot above
      {0x01C4, 0x01C4, 0x01C6, 0x01C5},  // DZ with caron: title case differs
      {0x01C5, 0x01C4, 0x01C6, 0x01C5},
      {0x01C6, 0x01C4, 0x01C6, 0x01C5},
      {0x03C2, 0x03A3, 0x03C2, 0x03A3},  // final sigma
      {0x0370, 0x0370, 0x0371, 0x0370},  // Heta, new in 5.1
      {0x10428, 0x10400, 0x10428, 0x10400}, // Deseret, beyond the BMP
      {0x0030, 0x0030, 0x0030, 0x0030},
      {0x4E00, 0x4E00, 0x4E00, 0x4E00},
      {0x2C70, 0x2C70, 0x2C70, 0x2C70},  // unassigned in 5.1
      {-1, -1, -1, -1},
      {0x110000, 0x110000, 0x110000, 0x110000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::to_upper(c.cp), c.upper);
    EXPECT_EQ(CharData::to_lower(c.cp), c.lower);
    EXPECT_EQ(CharData::to_title(c.cp), c.title);
  }
}

struct CategCase {
  long cp;
  Categ categ;
};

TEST(CharData, GeneralCategoryIsThatOfUnicode51) {
  const CategCase cases[] = {
      {0x0000, Categ_Cc},   {0x0020, Categ_Zs},   {0x0030, Categ_Nd},   {0x0041, Categ_Lu},
      {0x0061, Categ_Ll},   {0x005F, Categ_Pc},   {0x002D, Categ_Pd},   {0x0028, Categ_Ps},
      {0x0029, Categ_Pe},   {0x00AB, Categ_Pi},   {0x00BB, Categ_Pf},   {0x0021, Categ_Po},
      {0x002B, Categ_Sm},   {0x20AC, Categ_Sc},   {0x005E, Categ_Sk},   {0x00A9, Categ_So},
      {0x01C5, Categ_Lt},   {0x02B0, Categ_Lm},   {0x05D0, Categ_Lo},   {0x0300, Categ_Mn},
      {0x0903, Categ_Mc},   {0x20DD, Categ_Me},   {0x2160, Categ_Nl},   {0x00B2, Categ_No},
      {0x2028, Categ_Zl},   {0x2029, Categ_Zp},   {0x00AD, Categ_Cf},   {0xD800, Categ_Cs},
      {0xDFFF, Categ_Cs},   {0xE000, Categ_Co},   {0x10FFFD, Categ_Co}, {0x0378, Categ_Cn},
      {0x0370, Categ_Lu},   // added in 5.1
      {0x2C70, Categ_Cn},   // added after 5.1
      {0x4E00, Categ_Lo},   {0x9FC3, Categ_Lo},   {0x9FC4, Categ_Cn}, // the unified ideographs of 5.1 end at 9FC3
      {0x1F600, Categ_Cn},  // emoji came later
      {0x10FFFF, Categ_Cn}, {0x110000, Categ_Cn}, {-1, Categ_Cn},       {0x7FFFFFFF, Categ_Cn},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::get_categ(c.cp), c.categ);
  }
}

TEST(CharData, CategoryClassIsTheCategoryDividedBySixteen) {
  EXPECT_EQ(Categ_conv_to_class(Categ_Lo), CategClass_LETTER);
  EXPECT_EQ(Categ_conv_to_class(Categ_Me), CategClass_MARK);
  EXPECT_EQ(Categ_conv_to_class(Categ_No), CategClass_NUMBER);
  EXPECT_EQ(Categ_conv_to_class(Categ_Po), CategClass_PUNCTUATION);
  EXPECT_EQ(Categ_conv_to_class(Categ_So), CategClass_SYMBOL);
  EXPECT_EQ(Categ_conv_to_class(CharData::get_categ(0x20)), 5);
  EXPECT_EQ(Categ_conv_to_class(CharData::get_categ(0x3000)), 5);
  EXPECT_EQ(Categ_conv_to_class(CharData::get_categ(0x110000)), 6);
}

struct BidiCase {
  long cp;
  BidiClass bidi;
};

TEST(CharData, BidiClassFollowsTheDatabaseAndIsOtherNeutralWhenUnassigned) {
  const BidiCase cases[] = {
      {0x0041, BidiClass_L},   {0x202A, BidiClass_LRE}, {0x202D, BidiClass_LRO}, {0x05D0, BidiClass_R},
      {0x0627, BidiClass_AL},  {0x202B, BidiClass_RLE}, {0x202E, BidiClass_RLO}, {0x202C, BidiClass_PDF},
      {0x0030, BidiClass_EN},  {0x002B, BidiClass_ES},  {0x0024, BidiClass_ET},  {0x0660, BidiClass_AN},
      {0x002C, BidiClass_CS},  {0x0300, BidiClass_NSM}, {0x200B, BidiClass_BN},  {0x2029, BidiClass_B},
      {0x0009, BidiClass_S},   {0x0020, BidiClass_WS},  {0x0021, BidiClass_ON},  {0x0378, BidiClass_ON},
      {0x110000, BidiClass_ON},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::get_bidi_class(c.cp), c.bidi);
  }
}

struct LineCase {
  long cp;
  LineBreakProp prop;
};

TEST(CharData, LineBreakPropertyFollowsTheDatabase) {
  const LineCase cases[] = {
      {0x0028, LineBreakProp_OP}, {0x0029, LineBreakProp_CL}, {0x0022, LineBreakProp_QU},
      {0x00A0, LineBreakProp_GL}, {0x3005, LineBreakProp_NS}, {0x0021, LineBreakProp_EX},
      {0x002F, LineBreakProp_SY}, {0x002C, LineBreakProp_IS}, {0x0024, LineBreakProp_PR},
      {0x0025, LineBreakProp_PO}, {0x0030, LineBreakProp_NU}, {0x0041, LineBreakProp_AL},
      {0x4E00, LineBreakProp_ID}, {0x2024, LineBreakProp_IN}, {0x002D, LineBreakProp_HY},
      {0x0009, LineBreakProp_BA}, {0x00B4, LineBreakProp_BB}, {0x2014, LineBreakProp_B2},
      {0x200B, LineBreakProp_ZW}, {0x0300, LineBreakProp_CM}, {0x2060, LineBreakProp_WJ},
      {0xAC00, LineBreakProp_H2}, {0xAC01, LineBreakProp_H3}, {0x1100, LineBreakProp_JL},
      {0x1160, LineBreakProp_JV}, {0x11A8, LineBreakProp_JT}, {0x0E01, LineBreakProp_SA},
      {0x0020, LineBreakProp_SP}, {0x2028, LineBreakProp_BK}, {0x000D, LineBreakProp_CR},
      {0x000A, LineBreakProp_LF}, {0x0085, LineBreakProp_NL}, {0xFFFC, LineBreakProp_CB},
      {0xD800, LineBreakProp_SG}, {0x00A7, LineBreakProp_AI}, {0xE000, LineBreakProp_XX},
      {0x0378, LineBreakProp_XX}, {-7, LineBreakProp_XX},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::get_line_break_prop(c.cp), c.prop);
  }
}

struct GraphemeCase {
  long cp;
  GraphemeBreakProp prop;
};

TEST(CharData, GraphemeBreakPropertyFollowsTheDatabase) {
  const GraphemeCase cases[] = {
      {0x0041, GraphemeBreakProp_Other},   {0x000D, GraphemeBreakProp_CR},
      {0x000A, GraphemeBreakProp_LF},      {0x0000, GraphemeBreakProp_Control},
      {0x2028, GraphemeBreakProp_Control}, {0x0300, GraphemeBreakProp_Extend},
      {0x200C, GraphemeBreakProp_Extend},  {0x0E40, GraphemeBreakProp_Prepend},
      {0x0903, GraphemeBreakProp_SpacingMark}, {0x1100, GraphemeBreakProp_L},
      {0x1160, GraphemeBreakProp_V},       {0x11A8, GraphemeBreakProp_T},
      {0xAC00, GraphemeBreakProp_LV},      {0xAC01, GraphemeBreakProp_LVT},
      {0xD7A3, GraphemeBreakProp_LVT},     {0x0378, GraphemeBreakProp_Other},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::get_grapheme_break_prop(c.cp), c.prop);
  }
}

struct WordCase {
  long cp;
  WordBreakProp prop;
};

TEST(CharData, WordBreakPropertyFollowsTheDatabase) {
  const WordCase cases[] = {
      {0x0021, WordBreakProp_Other},     {0x000D, WordBreakProp_CR},
      {0x000A, WordBreakProp_LF},        {0x0085, WordBreakProp_Newline},
      {0x0300, WordBreakProp_Extend},    {0x00AD, WordBreakProp_Format},
      {0x30A2, WordBreakProp_Katakana},  {0x0061, WordBreakProp_ALetter},
      {0x003A, WordBreakProp_MidLetter}, {0x002C, WordBreakProp_MidNum},
      {0x0027, WordBreakProp_MidNumLet}, {0x002E, WordBreakProp_MidNumLet},
      {0x0030, WordBreakProp_Numeric},   {0x005F, WordBreakProp_ExtendNumLet},
      {0x0378, WordBreakProp_Other},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(CharData::get_word_break_prop(c.cp), c.prop);
  }
}

// Whole-table check: how many code points have each property value, counted
// from the Unicode 5.1 data files (unassigned code points take record 0).
TEST(CharData, EveryCodePointCountsAsInUnicode51) {
  long n_categ[256] = {}, n_bidi[256] = {}, n_line[256] = {}, n_word[256] = {}, n_grapheme[256] = {};
  long upper = 0, lower = 0, title = 0;
  for (long cp = 0; cp <= 0x10FFFF; ++cp) {
    ++n_categ[CharData::get_categ(cp)];
    ++n_bidi[CharData::get_bidi_class(cp)];
    ++n_line[CharData::get_line_break_prop(cp)];
    ++n_word[CharData::get_word_break_prop(cp)];
    ++n_grapheme[CharData::get_grapheme_break_prop(cp)];
    upper += CharData::to_upper(cp) != cp;
    lower += CharData::to_lower(cp) != cp;
    title += CharData::to_title(cp) != cp;
  }
  const auto used = [](const long(&n)[256]) {
    std::map<int, long> m;
    for (int v = 0; v < 256; ++v) {
      if (n[v] != 0) {
        m[v] = n[v];
      }
    }
    return m;
  };
  const auto categ = used(n_categ), bidi = used(n_bidi), line = used(n_line), word = used(n_word),
             grapheme = used(n_grapheme);
  const long unassigned = 873883;
  EXPECT_EQ(categ, (std::map<int, long>{
                       {Categ_Lu, 1421}, {Categ_Ll, 1748}, {Categ_Lt, 31},   {Categ_Lm, 187},   {Categ_Lo, 90068},
                       {Categ_Mn, 1032}, {Categ_Mc, 236},  {Categ_Me, 13},   {Categ_Nd, 370},   {Categ_Nl, 214},
                       {Categ_No, 349},  {Categ_Pc, 10},   {Categ_Pd, 20},   {Categ_Ps, 72},    {Categ_Pe, 71},
                       {Categ_Pi, 12},   {Categ_Pf, 10},   {Categ_Po, 315},  {Categ_Sm, 945},   {Categ_Sc, 41},
                       {Categ_Sk, 99},   {Categ_So, 3225}, {Categ_Zs, 18},   {Categ_Zl, 1},     {Categ_Zp, 1},
                       {Categ_Cc, 65},   {Categ_Cf, 139},  {Categ_Cs, 2048}, {Categ_Co, 137468}, {Categ_Cn, unassigned},
                   }));
  EXPECT_EQ(bidi, (std::map<int, long>{
                      {BidiClass_L, 234000}, {BidiClass_LRE, 1}, {BidiClass_LRO, 1},   {BidiClass_R, 287},
                      {BidiClass_AL, 1029},  {BidiClass_RLE, 1}, {BidiClass_RLO, 1},   {BidiClass_PDF, 1},
                      {BidiClass_EN, 120},   {BidiClass_ES, 12}, {BidiClass_ET, 57},   {BidiClass_AN, 17},
                      {BidiClass_CS, 15},    {BidiClass_NSM, 1043}, {BidiClass_BN, 177}, {BidiClass_B, 7},
                      {BidiClass_S, 3},      {BidiClass_WS, 18}, {BidiClass_ON, 3439 + unassigned},
                  }));
  EXPECT_EQ(line, (std::map<int, long>{
                      {LineBreakProp_OP, 75},   {LineBreakProp_CL, 81},     {LineBreakProp_QU, 34},
                      {LineBreakProp_GL, 16},   {LineBreakProp_NS, 77},     {LineBreakProp_EX, 34},
                      {LineBreakProp_SY, 1},    {LineBreakProp_IS, 13},     {LineBreakProp_PR, 42},
                      {LineBreakProp_PO, 23},   {LineBreakProp_NU, 362},    {LineBreakProp_AL, 12318},
                      {LineBreakProp_ID, 73797}, {LineBreakProp_IN, 4},     {LineBreakProp_HY, 1},
                      {LineBreakProp_BA, 113},  {LineBreakProp_BB, 19},     {LineBreakProp_B2, 1},
                      {LineBreakProp_ZW, 1},    {LineBreakProp_CM, 1319},   {LineBreakProp_WJ, 2},
                      {LineBreakProp_H2, 399},  {LineBreakProp_H3, 10773},  {LineBreakProp_JL, 91},
                      {LineBreakProp_JV, 67},   {LineBreakProp_JT, 82},     {LineBreakProp_SA, 450},
                      {LineBreakProp_SP, 1},    {LineBreakProp_BK, 4},      {LineBreakProp_CR, 1},
                      {LineBreakProp_LF, 1},    {LineBreakProp_NL, 1},      {LineBreakProp_CB, 1},
                      {LineBreakProp_SG, 2048}, {LineBreakProp_AI, 509},    {LineBreakProp_XX, 137468 + unassigned},
                  }));
  EXPECT_EQ(word, (std::map<int, long>{
                      {WordBreakProp_Other, 216186 + unassigned}, {WordBreakProp_CR, 1},
                      {WordBreakProp_LF, 1},           {WordBreakProp_Newline, 5},
                      {WordBreakProp_Extend, 1285},    {WordBreakProp_Format, 137},
                      {WordBreakProp_Katakana, 309},   {WordBreakProp_ALetter, 21903},
                      {WordBreakProp_MidLetter, 8},    {WordBreakProp_MidNum, 15},
                      {WordBreakProp_MidNumLet, 8},    {WordBreakProp_Numeric, 361},
                      {WordBreakProp_ExtendNumLet, 10},
                  }));
  EXPECT_EQ(grapheme, (std::map<int, long>{
                          {GraphemeBreakProp_Other, 227311 + unassigned}, {GraphemeBreakProp_CR, 1},
                          {GraphemeBreakProp_LF, 1},          {GraphemeBreakProp_Control, 202},
                          {GraphemeBreakProp_Extend, 1075},   {GraphemeBreakProp_Prepend, 10},
                          {GraphemeBreakProp_SpacingMark, 217}, {GraphemeBreakProp_L, 91},
                          {GraphemeBreakProp_V, 67},          {GraphemeBreakProp_T, 82},
                          {GraphemeBreakProp_LV, 399},        {GraphemeBreakProp_LVT, 10773},
                      }));
  EXPECT_EQ(upper, 1031);
  EXPECT_EQ(lower, 1023);
  EXPECT_EQ(title, 1031);
}

} // namespace
