#include "kiv/txt/unicode/CharData.h"

#include "kiv/txt/unicode/CharDataTables.h"

namespace kiv::txt::unicode {

namespace {

// A class the pair table does not know and the caller left unresolved is
// read as a letter, so no table is indexed out of its bounds.
LineBreakProp resolve_pair_class(LineBreakProp cls) {
  return cls < LineBreakProp_PAIR_COUNT ? cls : LineBreakProp_AL;
}

bool is_word_hard_break(WordBreakProp p) {
  return p == WordBreakProp_CR || p == WordBreakProp_LF || p == WordBreakProp_Newline;
}

bool is_word_attached(WordBreakProp p) { return p == WordBreakProp_Extend || p == WordBreakProp_Format; }

WordBreakProp word_prop(const WordBreakProp *props, int i) {
  WordBreakProp p = props[i];
  return p < WordBreakProp_COUNT ? p : WordBreakProp_Other;
}

// Index of the character whose class stands for character i: Extend and
// Format take the class of the character they attach to; at the start of the
// text or after a hard break the first of them stands for itself.
int word_base_before(const WordBreakProp *props, int i) {
  int j = i;
  while (j > 0 && is_word_attached(word_prop(props, j)) && !is_word_hard_break(word_prop(props, j - 1))) {
    --j;
  }
  return j;
}

// Index of the first character after i that is not Extend or Format, or -1.
int word_base_after(const WordBreakProp *props, int count, int i) {
  for (int j = i + 1; j < count; ++j) {
    if (!is_word_attached(word_prop(props, j))) {
      return j;
    }
  }
  return -1;
}

// A middle character joined with the letter or digit on its far side.
int word_combine(WordBreakProp mid, WordBreakProp far) {
  using namespace tables;
  if (far == WordBreakProp_ALetter) {
    if (mid == WordBreakProp_MidLetter) {
      return WordClass_ALetter_MidLetter;
    }
    if (mid == WordBreakProp_MidNumLet) {
      return WordClass_ALetter_MidNumLet;
    }
  } else if (far == WordBreakProp_Numeric) {
    if (mid == WordBreakProp_MidNum) {
      return WordClass_Numeric_MidNum;
    }
    if (mid == WordBreakProp_MidNumLet) {
      return WordClass_Numeric_MidNumLet;
    }
  }
  return mid;
}

} // namespace

const CharDataInfo &CharData::use_info(long cp) {
  if (cp < 0 || cp > 0x10FFFF) {
    return tables::k_infos[0];
  }
  const std::uint16_t entry = tables::k_block_index[cp >> 8];
  if (entry & tables::k_block_uniform) {
    return tables::k_infos[entry & ~tables::k_block_uniform];
  }
  return tables::k_infos[tables::k_block_rows[entry][cp & 0xFF]];
}

long CharData::to_upper(long cp) {
  const std::int32_t m = use_info(cp).upper;
  return m ? m : cp;
}

long CharData::to_lower(long cp) {
  const std::int32_t m = use_info(cp).lower;
  return m ? m : cp;
}

long CharData::to_title(long cp) {
  const std::int32_t m = use_info(cp).title;
  return m ? m : cp;
}

bool CharData::is_grapheme_cluster_boundary(long cp_before, long cp_after) {
  return tables::k_grapheme_boundary[get_grapheme_break_prop(cp_before)][get_grapheme_break_prop(cp_after)];
}

int CharData::find_complex_line_breaks_default(LineBreakAction *actions, const LineBreakProp *classes,
                                               LineBreakProp /*cur*/, int remaining) {
  int k = 0;
  while (k + 1 < remaining && classes[k + 1] == LineBreakProp_SA) {
    actions[k] = LineBreakAction_PROHIBITED;
    ++k;
  }
  if (k > 0 && classes[0] == LineBreakProp_SP) {
    actions[0] = LineBreakAction_INDIRECT; // spaces before the run still allow a break
  }
  return k;
}

int CharData::find_line_breaks(LineBreakAction *actions, const LineBreakProp *classes, int count,
                               FindComplexLineBreaks find_complex) {
  if (count <= 0 || actions == nullptr || classes == nullptr) {
    return 0;
  }
  if (find_complex == nullptr) {
    find_complex = find_complex_line_breaks_default;
  }
  LineBreakProp cls = classes[0];
  if (cls == LineBreakProp_SP) {
    cls = LineBreakProp_WJ;
  } else if (cls == LineBreakProp_LF || cls == LineBreakProp_NL) {
    cls = LineBreakProp_BK;
  }
  int i = 1;
  for (; i < count && cls != LineBreakProp_BK; ++i) {
    const LineBreakProp next = classes[i];
    if (cls == LineBreakProp_CR && next != LineBreakProp_LF) {
      break;
    }
    if (next == LineBreakProp_SP) {
      actions[i - 1] = LineBreakAction_PROHIBITED;
      continue;
    }
    if (next == LineBreakProp_BK || next == LineBreakProp_LF || next == LineBreakProp_NL) {
      actions[i - 1] = LineBreakAction_PROHIBITED;
      cls = LineBreakProp_BK;
      continue;
    }
    if (next == LineBreakProp_CR) {
      actions[i - 1] = LineBreakAction_PROHIBITED;
      cls = LineBreakProp_CR;
      continue;
    }
    if (next == LineBreakProp_SA) {
      // Positions from the one before the run; a function that claims too
      // much or nothing is held to the text and made to progress.
      const int before = i - 1;
      int n = find_complex(&actions[before], &classes[before], cls, count - before);
      if (n < 1) {
        n = 1;
        actions[before] = LineBreakAction_PROHIBITED;
      } else if (n > count - i) {
        n = count - i;
      }
      i = before + n;
      cls = classes[i];
      if (cls == LineBreakProp_SA) {
        // Past the complex analysis the run's end acts as a letter.
        cls = LineBreakProp_AL;
      }
      continue;
    }
    const LineBreakProp a = resolve_pair_class(cls);
    const LineBreakProp b = resolve_pair_class(next);
    const bool after_space = classes[i - 1] == LineBreakProp_SP;
    const LineBreakAction act = tables::k_line_pairs[a][b];
    switch (act) {
    case LineBreakAction_INDIRECT:
      actions[i - 1] = after_space ? LineBreakAction_INDIRECT : LineBreakAction_PROHIBITED;
      break;
    case LineBreakAction_COMBINING_PROHIBITED:
      actions[i - 1] = LineBreakAction_COMBINING_PROHIBITED;
      if (!after_space) {
        continue; // the mark belongs to the character before it
      }
      break;
    case LineBreakAction_COMBINING_INDIRECT:
      actions[i - 1] = after_space ? LineBreakAction_COMBINING_INDIRECT : LineBreakAction_PROHIBITED;
      if (!after_space) {
        continue;
      }
      break;
    default:
      actions[i - 1] = act;
      break;
    }
    cls = next;
  }
  actions[i - 1] = LineBreakAction_EXPLICIT;
  return i;
}

void CharData::find_word_breaks(bool *breaks, const WordBreakProp *props, int count) {
  if (count <= 0 || breaks == nullptr || props == nullptr) {
    return;
  }
  for (int i = 0; i + 1 < count; ++i) {
    const WordBreakProp cur = word_prop(props, i);
    const WordBreakProp next = word_prop(props, i + 1);
    if (cur == WordBreakProp_CR && next == WordBreakProp_LF) {
      breaks[i] = false;
    } else if (is_word_hard_break(cur) || is_word_hard_break(next)) {
      breaks[i] = true;
    } else if (is_word_attached(next)) {
      breaks[i] = false;
    } else {
      const int left_idx = word_base_before(props, i);
      const WordBreakProp left = word_prop(props, left_idx);
      int left_cls = left;
      if (left_idx > 0 && !is_word_attached(left)) {
        const int far = word_base_before(props, left_idx - 1);
        left_cls = word_combine(left, word_prop(props, far));
      }
      int right_cls = next;
      const int far = word_base_after(props, count, i + 1);
      if (far >= 0) {
        right_cls = word_combine(next, word_prop(props, far));
      }
      breaks[i] = tables::k_word_boundary[left_cls][right_cls];
    }
  }
  breaks[count - 1] = true;
}

} // namespace kiv::txt::unicode
