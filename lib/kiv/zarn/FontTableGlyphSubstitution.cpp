#include "kiv/zarn/FontTableGlyphSubstitution.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Font.h"

#include <algorithm>
#include <utility>

namespace kiv::zarn {

using kiv::odbg::Debugger;

namespace {

bool is_applied_feature(std::uint32_t tag) {
  return tag == make_tag('i', 'n', 'i', 't') || tag == make_tag('m', 'e', 'd', 'i') ||
         tag == make_tag('f', 'i', 'n', 'a') || tag == make_tag('i', 's', 'o', 'l') ||
         tag == make_tag('l', 'i', 'g', 'a');
}

} // namespace

// ---- coverage ----

bool FontTableGlyphSubstitution::CoverageFormat1::process(std::uint16_t &coverage_index, std::uint32_t gid) const {
  const auto it = _gid_coverage_index_map.find(static_cast<std::uint16_t>(gid));
  if (it == _gid_coverage_index_map.end()) {
    return false;
  }
  coverage_index = it->second;
  return true;
}

bool FontTableGlyphSubstitution::CoverageFormat2::process(std::uint16_t &coverage_index, std::uint32_t gid) const {
  const auto gid16 = static_cast<std::uint16_t>(gid);
  auto it = _first_gid_range_map.upper_bound(gid16);
  if (it == _first_gid_range_map.begin()) {
    return false;
  }
  --it;
  if (gid16 > it->second._last_gid) {
    return false;
  }
  coverage_index = static_cast<std::uint16_t>(it->second._start_coverage_index + (gid16 - it->first));
  return true;
}

// ---- the run ----

Glyph &FontTableGlyphSubstitution::Run::get_glyph(std::size_t pos) const { return _glyph_arr[pos]; }

void FontTableGlyphSubstitution::Run::erase_glyph(std::size_t pos, GlyphRange &range) const {
  if (_skip_ptr != nullptr) {
    // Compacting: the walk leaves the glyph out when it moves on.
    ++*_skip_ptr;
    return;
  }
  if (_erase_fn_ptr != nullptr && *_erase_fn_ptr) {
    (*_erase_fn_ptr)(pos, range);
    return;
  }
  _glyph_arr.erase(_glyph_arr.begin() + static_cast<std::ptrdiff_t>(pos));
  --range._end;
}

// ---- subtables ----

void FontTableGlyphSubstitution::STLookUpSingleFormat1::process(const Run &run, GlyphRange & /*range*/,
                                                               std::uint16_t /*coverage_index*/,
                                                               std::uint32_t pos) const {
  Glyph &glyph = run.get_glyph(pos);
  glyph._gid = static_cast<std::int32_t>((static_cast<std::uint32_t>(glyph._gid) + _delta_gid) & 0xFFFFu);
}

void FontTableGlyphSubstitution::STLookUpSingleFormat2::process(const Run &run, GlyphRange & /*range*/,
                                                               std::uint16_t coverage_index,
                                                               std::uint32_t pos) const {
  if (coverage_index < _gid_arr.size()) {
    run.get_glyph(pos)._gid = _gid_arr[coverage_index];
  }
}

void FontTableGlyphSubstitution::STLookUpLigatureFormat1::process(const Run &run, GlyphRange &range,
                                                                 std::uint16_t coverage_index,
                                                                 std::uint32_t pos) const {
  if (coverage_index >= _ligature_set.size()) {
    return;
  }
  const bool rtl_flag = run.get_glyph(range._start)._direction;
  for (const Ligature &ligature : _ligature_set[coverage_index]) {
    const std::size_t n = ligature._gid_arr.size();
    if (rtl_flag ? pos < range._start + n : pos + n >= range._end) {
      continue;
    }
    bool match_flag = true;
    for (std::size_t k = 0; k < n && match_flag; ++k) {
      const std::size_t at = rtl_flag ? pos - 1 - k : pos + 1 + k;
      match_flag = static_cast<std::uint16_t>(run.get_glyph(at)._gid) == ligature._gid_arr[k];
    }
    if (!match_flag) {
      continue;
    }
    run.get_glyph(pos)._gid = ligature._gid;
    for (std::size_t k = 0; k < n; ++k) {
      run.erase_glyph(rtl_flag ? pos - 1 - k : pos + 1, range);
    }
    return;
  }
}

// ---- reading ----

FontTableGlyphSubstitution::FontTableGlyphSubstitution(FT_FaceRec_ *face) {
  if (_font_table.open(face, make_tag('G', 'S', 'U', 'B'))) {
    read();
  }
}

FontTableGlyphSubstitution::FontTableGlyphSubstitution(std::vector<std::uint8_t> data) {
  if (_font_table.open(std::move(data))) {
    read();
  }
}

void FontTableGlyphSubstitution::read() {
  // Every count and offset comes from the font: the work of reading is
  // bounded by the table's size, whatever the offsets share.
  _budget = _font_table.size() + 64;
  _font_table.read_uint32();
  _script_list_offset = _font_table.read_uint16();
  _feature_list_offset = _font_table.read_uint16();
  _lookup_list_offset = _font_table.read_uint16();
  read_lookup_list_table();
  read_script_list_table();
}

bool FontTableGlyphSubstitution::spend() {
  if (_budget == 0 || _font_table.is_past_end()) {
    return false;
  }
  --_budget;
  return true;
}

void FontTableGlyphSubstitution::read_lookup_list_table() {
  _font_table.seek(_lookup_list_offset);
  const std::uint32_t nbr_look_ups = _font_table.read_uint16();
  for (std::uint32_t i = 0; i < nbr_look_ups && spend(); ++i) {
    LookUpSPtr look_up_sptr(new LookUp);
    _look_up_sptr_arr.push_back(look_up_sptr);
    const std::uint32_t look_up_offset = _lookup_list_offset + static_cast<std::uint32_t>(_font_table.read_uint16());
    _font_table.save();
    _font_table.seek(static_cast<std::int32_t>(look_up_offset));
    const std::uint32_t type = _font_table.read_uint16();
    _font_table.read_uint16(); // flags
    const std::uint32_t nbr_subtables = _font_table.read_uint16();
    for (std::uint32_t j = 0; j < nbr_subtables && spend(); ++j) {
      const std::uint32_t start = look_up_offset + _font_table.read_uint16();
      _font_table.save();
      STLookUp *st_ptr = nullptr;
      switch (type) {
      case 1:
        st_ptr = read_single(start);
        break;
      case 2:
        st_ptr = read_multiple(start);
        break;
      case 3:
        st_ptr = read_alternate(start);
        break;
      case 4:
        st_ptr = read_ligature(start);
        break;
      case 5:
        st_ptr = read_context(start);
        break;
      case 6:
        st_ptr = read_chaining_context(start);
        break;
      case 7:
        st_ptr = read_extension_subs(start);
        break;
      case 8:
        st_ptr = read_rev_chaining_context_single(start);
        break;
      default:
        break;
      }
      _font_table.restore();
      look_up_sptr->_st_look_up_sptr_arr.push_back(STLookUpSPtr(st_ptr));
    }
    _font_table.restore();
  }
}

std::unique_ptr<FontTableGlyphSubstitution::Coverage> FontTableGlyphSubstitution::read_coverage(std::uint32_t offset) {
  _font_table.save();
  _font_table.seek(static_cast<std::int32_t>(offset));
  std::unique_ptr<Coverage> coverage_aptr;
  const std::uint32_t format = _font_table.read_uint16();
  if (format == 1) {
    auto format1_aptr = std::make_unique<CoverageFormat1>();
    const std::uint32_t nbr_glyphs = _font_table.read_uint16();
    for (std::uint32_t i = 0; i < nbr_glyphs && spend(); ++i) {
      format1_aptr->_gid_coverage_index_map.emplace(_font_table.read_uint16(), static_cast<std::uint16_t>(i));
    }
    coverage_aptr = std::move(format1_aptr);
  } else if (format == 2) {
    auto format2_aptr = std::make_unique<CoverageFormat2>();
    const std::uint32_t nbr_ranges = _font_table.read_uint16();
    for (std::uint32_t i = 0; i < nbr_ranges && spend(); ++i) {
      const std::uint16_t first = _font_table.read_uint16();
      CoverageFormat2::Range range;
      range._last_gid = _font_table.read_uint16();
      range._start_coverage_index = _font_table.read_uint16();
      format2_aptr->_first_gid_range_map.emplace(first, range);
    }
    coverage_aptr = std::move(format2_aptr);
  }
  _font_table.restore();
  return coverage_aptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_single(std::uint32_t start) {
  _font_table.seek(static_cast<std::int32_t>(start));
  const std::uint32_t format = _font_table.read_uint16();
  const std::uint32_t coverage_offset = start + _font_table.read_uint16();
  if (format == 1) {
    auto *st_ptr = new STLookUpSingleFormat1;
    st_ptr->_coverage_aptr = read_coverage(coverage_offset);
    st_ptr->_delta_gid = _font_table.read_uint16();
    return st_ptr;
  }
  if (format == 2) {
    auto *st_ptr = new STLookUpSingleFormat2;
    st_ptr->_coverage_aptr = read_coverage(coverage_offset);
    const std::uint32_t nbr_glyphs = _font_table.read_uint16();
    for (std::uint32_t i = 0; i < nbr_glyphs && spend(); ++i) {
      st_ptr->_gid_arr.push_back(_font_table.read_uint16());
    }
    return st_ptr;
  }
  KIV_LOG(Debugger::Level_WARNING, "Single Substitution Format %1% not implemented", format);
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_ligature(std::uint32_t start) {
  _font_table.seek(static_cast<std::int32_t>(start));
  const std::uint32_t format = _font_table.read_uint16();
  const std::uint32_t coverage_offset = start + _font_table.read_uint16();
  if (format != 1) {
    KIV_LOG(Debugger::Level_WARNING, "Ligature Substitution Format %1% not implemented", format);
    return nullptr;
  }
  auto *st_ptr = new STLookUpLigatureFormat1;
  st_ptr->_coverage_aptr = read_coverage(coverage_offset);
  const std::uint32_t nbr_sets = _font_table.read_uint16();
  for (std::uint32_t i = 0; i < nbr_sets && spend(); ++i) {
    const std::uint32_t set_offset = start + _font_table.read_uint16();
    st_ptr->_ligature_set.emplace_back();
    auto &set = st_ptr->_ligature_set.back();
    _font_table.save();
    _font_table.seek(static_cast<std::int32_t>(set_offset));
    const std::uint32_t nbr_ligatures = _font_table.read_uint16();
    for (std::uint32_t j = 0; j < nbr_ligatures && spend(); ++j) {
      const std::uint32_t ligature_offset = set_offset + _font_table.read_uint16();
      _font_table.save();
      _font_table.seek(static_cast<std::int32_t>(ligature_offset));
      STLookUpLigatureFormat1::Ligature ligature;
      ligature._gid = _font_table.read_uint16();
      const std::uint32_t nbr_components = _font_table.read_uint16();
      // A ligature without components is no ligature.
      if (nbr_components > 0) {
        for (std::uint32_t k = 1; k < nbr_components && spend(); ++k) {
          ligature._gid_arr.push_back(_font_table.read_uint16());
        }
        if (ligature._gid_arr.size() + 1 == nbr_components) {
          set.push_back(std::move(ligature));
        }
      }
      _font_table.restore();
    }
    _font_table.restore();
  }
  return st_ptr;
}

std::uint16_t FontTableGlyphSubstitution::read_unsupported(std::uint32_t start) {
  _font_table.seek(static_cast<std::int32_t>(start));
  const std::uint16_t format = _font_table.read_uint16();
  _font_table.read_uint16(); // coverage offset
  return format;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_alternate(std::uint32_t start) {
  KIV_LOG(Debugger::Level_WARNING, "Alternate Substitution Format %1% not implemented", read_unsupported(start));
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_rev_chaining_context_single(std::uint32_t start) {
  KIV_LOG(Debugger::Level_WARNING, "Reverse Chaining Contextual Single Substitution Format %1% not implemented",
          read_unsupported(start));
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_multiple(std::uint32_t start) {
  read_unsupported(start);
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_context(std::uint32_t start) {
  read_unsupported(start);
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_chaining_context(std::uint32_t start) {
  read_unsupported(start);
  return nullptr;
}

FontTableGlyphSubstitution::STLookUp *FontTableGlyphSubstitution::read_extension_subs(std::uint32_t start) {
  read_unsupported(start);
  return nullptr;
}

void FontTableGlyphSubstitution::read_script_list_table() {
  _font_table.seek(_script_list_offset);
  const std::uint32_t nbr_scripts = _font_table.read_uint16();
  for (std::uint32_t i = 0; i < nbr_scripts && spend(); ++i) {
    _font_table.read_uint32(); // tag
    const std::uint32_t script_offset = _script_list_offset + static_cast<std::uint32_t>(_font_table.read_uint16());
    _font_table.save();
    _font_table.seek(static_cast<std::int32_t>(script_offset));
    const std::uint32_t default_offset = _font_table.read_uint16();
    if (default_offset != 0) {
      _font_table.seek(static_cast<std::int32_t>(script_offset + default_offset));
      _font_table.read_uint16(); // lookup order
      _font_table.read_uint16(); // required feature
      const std::uint32_t nbr_features = _font_table.read_uint16();
      for (std::uint32_t j = 0; j < nbr_features && spend(); ++j) {
        const std::uint32_t feature_index = _font_table.read_uint16();
        _font_table.save();
        read_feature_list_table(feature_index);
        _font_table.restore();
      }
    }
    _font_table.restore();
  }
}

void FontTableGlyphSubstitution::read_feature_list_table(std::uint32_t feature_index) {
  _font_table.seek(_feature_list_offset);
  const std::uint32_t nbr_features = _font_table.read_uint16();
  if (feature_index >= nbr_features) {
    return;
  }
  _font_table.seek(static_cast<std::int32_t>(_feature_list_offset + 2 + 6 * feature_index));
  const std::uint32_t tag = _font_table.read_uint32();
  const std::uint32_t feature_offset = _feature_list_offset + static_cast<std::uint32_t>(_font_table.read_uint16());
  _font_table.seek(static_cast<std::int32_t>(feature_offset));
  _font_table.read_uint16(); // parameters
  const std::uint32_t nbr_look_ups = _font_table.read_uint16();
  for (std::uint32_t i = 0; i < nbr_look_ups && spend(); ++i) {
    const std::uint32_t look_up_index = _font_table.read_uint16();
    if (look_up_index < _look_up_sptr_arr.size()) {
      _look_up_sptr_arr[look_up_index]->_feature_tag = tag;
    }
  }
}

// ---- applying ----

template <typename VisitFn>
void FontTableGlyphSubstitution::visit_compacting(std::vector<Glyph> &glyph_arr, GlyphRange &range,
                                                  const VisitFn &visit) {
  // Glyphs are visited where they were read, before the ones removed so far
  // are closed up: what follows a glyph and the end of the range are then
  // as a walk erasing at once sees them.
  const std::size_t end = range._end;
  std::size_t skip = 0;
  const Run pass_run{glyph_arr, nullptr, &skip};
  std::size_t write = range._start;
  for (std::size_t read = range._start; read < end; ++write) {
    GlyphRange pass_range{range._start, end};
    skip = 0;
    visit(pass_run, pass_range, read);
    if (write != read) {
      glyph_arr[write] = glyph_arr[read];
    }
    read += 1 + std::min(skip, end - read - 1);
  }
  if (write != end) {
    glyph_arr.erase(glyph_arr.begin() + static_cast<std::ptrdiff_t>(write),
                    glyph_arr.begin() + static_cast<std::ptrdiff_t>(end));
    range._end -= end - write;
  }
}

void FontTableGlyphSubstitution::process_substitution(std::vector<Glyph> &glyph_arr, GlyphRange &range,
                                                      const EraseFn &erase_fn) const {
  if (range._end > glyph_arr.size()) {
    range._end = glyph_arr.size();
  }
  if (range._start >= range._end) {
    return;
  }
  const Run run{glyph_arr, &erase_fn};
  const bool rtl_flag = glyph_arr[range._start]._direction;
  // Left to right and without an owner to tell, removed glyphs are left out
  // as the walk goes: one pass per subtable whatever the number removed.
  const bool compact_flag = !rtl_flag && !erase_fn;
  for (const LookUpSPtr &look_up_sptr : _look_up_sptr_arr) {
    const std::uint32_t tag = look_up_sptr->_feature_tag;
    if (!is_applied_feature(tag)) {
      continue;
    }
    for (const STLookUpSPtr &st_sptr : look_up_sptr->_st_look_up_sptr_arr) {
      if (st_sptr.get() == nullptr || st_sptr->_coverage_aptr == nullptr) {
        continue;
      }
      const auto visit = [&](std::size_t pos) {
        const Glyph &glyph = glyph_arr[pos];
        std::uint16_t coverage_index = 0;
        if (glyph.has_feature(tag) &&
            st_sptr->_coverage_aptr->process(coverage_index, static_cast<std::uint32_t>(glyph._gid))) {
          st_sptr->process(run, range, coverage_index, static_cast<std::uint32_t>(pos));
        }
      };
      if (compact_flag) {
        visit_compacting(glyph_arr, range, [&](const Run &pass_run, GlyphRange &pass_range, std::size_t pos) {
          const Glyph &glyph = glyph_arr[pos];
          std::uint16_t coverage_index = 0;
          if (glyph.has_feature(tag) &&
              st_sptr->_coverage_aptr->process(coverage_index, static_cast<std::uint32_t>(glyph._gid))) {
            st_sptr->process(pass_run, pass_range, coverage_index, static_cast<std::uint32_t>(pos));
          }
        });
      } else if (rtl_flag) {
        for (std::size_t pos = range._end; pos-- > range._start;) {
          if (pos >= range._end) {
            continue;
          }
          visit(pos);
        }
      } else {
        for (std::size_t pos = range._start; pos < range._end; ++pos) {
          visit(pos);
        }
      }
    }
  }
}

} // namespace kiv::zarn
