#pragma once

// Per-code-point properties from a compiled-in copy of the Unicode 5.1
// character database, and the segmentation algorithms that use them: grapheme
// cluster boundaries, word boundaries and line-break opportunities.
//
// Every lookup is two array reads; the tables are constant and need no
// initialisation, so all functions are reentrant and may run on any thread.
// Code points outside 0 to 0x10FFFF get the properties of an unassigned one.

#include "kiv/txt/unicode/BidiClass.h"
#include "kiv/txt/unicode/Categ.h"
#include "kiv/txt/unicode/CharDataInfo.h"
#include "kiv/txt/unicode/GraphemeBreakProp.h"
#include "kiv/txt/unicode/LineBreakProp.h"
#include "kiv/txt/unicode/WordBreakProp.h"

namespace kiv::txt::unicode {

class CharData {
public:
  // Handles a run that involves complex-context (SA) characters. `actions`
  // and `classes` start at the character before the run, `cur` is the class
  // in force there, `remaining` counts the characters from that position on.
  // Returns how many positions it handled (at least 1 while remaining > 1).
  using FindComplexLineBreaks = int (*)(LineBreakAction *actions, const LineBreakProp *classes, LineBreakProp cur,
                                        int remaining);

  static Categ get_categ(long cp) { return use_info(cp).categ; }
  static GraphemeBreakProp get_grapheme_break_prop(long cp) { return use_info(cp).grapheme_break; }
  static LineBreakProp get_line_break_prop(long cp) { return use_info(cp).line_break; }
  static WordBreakProp get_word_break_prop(long cp) { return use_info(cp).word_break; }
  static BidiClass get_bidi_class(long cp) { return use_info(cp).bidi; }

  // Simple case mappings; a character without one maps to itself.
  static long to_upper(long cp);
  static long to_lower(long cp);
  static long to_title(long cp);

  // Whether an extended grapheme cluster boundary lies between the two.
  static bool is_grapheme_cluster_boundary(long cp_before, long cp_after);

  // Line-break opportunities: actions[i] tells what may happen between
  // character i and i + 1. Handles characters up to and including the first
  // hard break and returns their count (the last gets LineBreakAction_EXPLICIT);
  // call again from there for the rest. Classes AI, XX, CB and SG must be
  // resolved by the caller; an unresolved one is taken as AL.
  static int find_line_breaks(LineBreakAction *actions, const LineBreakProp *classes, int count,
                              FindComplexLineBreaks find_complex = find_complex_line_breaks_default);

  // Complex-context runs are not broken: prohibited breaks across the run.
  static int find_complex_line_breaks_default(LineBreakAction *actions, const LineBreakProp *classes,
                                              LineBreakProp cur, int remaining);

  // breaks[i] is true where a word boundary follows character i.
  static void find_word_breaks(bool *breaks, const WordBreakProp *props, int count);

private:
  static const CharDataInfo &use_info(long cp);
};

} // namespace kiv::txt::unicode
