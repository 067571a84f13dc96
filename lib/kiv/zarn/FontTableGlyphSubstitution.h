#pragma once

// The font's GSUB lookups for the positional forms (init, medi, fina, isol)
// and standard ligatures, read once per font and applied run by run.

#include "kiv/mem/SharedPtr.h"
#include "kiv/zarn/FontTable.h"
#include "kiv/zarn/GlyphRange.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct FT_FaceRec_;

namespace kiv::zarn {

class Glyph;

class FontTableGlyphSubstitution {
public:
  class Coverage {
  public:
    virtual ~Coverage() = default;
    // True when the glyph is covered; its index is written then.
    virtual bool process(std::uint16_t &coverage_index, std::uint32_t gid) const = 0;
  };

  class CoverageFormat1 : public Coverage {
  public:
    bool process(std::uint16_t &coverage_index, std::uint32_t gid) const override;
    std::map<std::uint16_t, std::uint16_t> _gid_coverage_index_map;
  };

  class CoverageFormat2 : public Coverage {
  public:
    struct Range {
      std::uint16_t _last_gid = 0;
      std::uint16_t _start_coverage_index = 0;
    };
    bool process(std::uint16_t &coverage_index, std::uint32_t gid) const override;
    std::map<std::uint16_t, Range> _first_gid_range_map;
  };

  // The glyphs substitution works on: the run and its range.
  // Removes the glyph at a position of the run and shortens the range by
  // one; the owner of the glyphs may keep its own indices with it.
  using EraseFn = std::function<void(std::size_t pos, GlyphRange &range)>;

  struct Run {
    std::vector<Glyph> &_glyph_arr;
    const EraseFn *_erase_fn_ptr = nullptr;
    // Set while compacting: erasing counts the glyphs to leave out.
    std::size_t *_skip_ptr = nullptr;
    Glyph &get_glyph(std::size_t pos) const;
    // Removes the glyph at pos and shortens the range by one.
    void erase_glyph(std::size_t pos, GlyphRange &range) const;
  };

  class STLookUp {
  public:
    virtual ~STLookUp() = default;
    virtual void process(const Run &run, GlyphRange &range, std::uint16_t coverage_index,
                         std::uint32_t pos) const = 0;
    std::unique_ptr<Coverage> _coverage_aptr;
  };
  using STLookUpSPtr = kiv::mem::SharedPtr<STLookUp>;

  class STLookUpSingleFormat1 : public STLookUp {
  public:
    void process(const Run &run, GlyphRange &range, std::uint16_t coverage_index, std::uint32_t pos) const override;
    std::uint16_t _delta_gid = 0;
  };

  class STLookUpSingleFormat2 : public STLookUp {
  public:
    void process(const Run &run, GlyphRange &range, std::uint16_t coverage_index, std::uint32_t pos) const override;
    std::vector<std::uint16_t> _gid_arr;
  };

  class STLookUpLigatureFormat1 : public STLookUp {
  public:
    struct Ligature {
      std::uint16_t _gid = 0;
      std::vector<std::uint16_t> _gid_arr; // the components after the first
    };
    void process(const Run &run, GlyphRange &range, std::uint16_t coverage_index, std::uint32_t pos) const override;
    std::vector<std::vector<Ligature>> _ligature_set;
  };

  class LookUp {
  public:
    virtual ~LookUp() = default;
    std::uint32_t _feature_tag = 0;
    std::vector<STLookUpSPtr> _st_look_up_sptr_arr;
  };
  using LookUpSPtr = kiv::mem::SharedPtr<LookUp>;

  explicit FontTableGlyphSubstitution(FT_FaceRec_ *face);
  // The table from bytes at hand.
  explicit FontTableGlyphSubstitution(std::vector<std::uint8_t> data);
  virtual ~FontTableGlyphSubstitution() = default;

  // Applies the selected lookups to the glyphs of the range; _end shrinks by
  // one for each glyph removed.
  void process_substitution(std::vector<Glyph> &glyph_arr, GlyphRange &range,
                            const EraseFn &erase_fn = nullptr) const;

  const std::vector<LookUpSPtr> &get_look_ups() const { return _look_up_sptr_arr; }

private:
  void read();
  void read_script_list_table();
  void read_feature_list_table(std::uint32_t feature_index);
  void read_lookup_list_table();
  std::unique_ptr<Coverage> read_coverage(std::uint32_t offset);
  STLookUp *read_single(std::uint32_t start);
  STLookUp *read_multiple(std::uint32_t start);
  STLookUp *read_alternate(std::uint32_t start);
  STLookUp *read_ligature(std::uint32_t start);
  STLookUp *read_context(std::uint32_t start);
  STLookUp *read_chaining_context(std::uint32_t start);
  STLookUp *read_extension_subs(std::uint32_t start);
  STLookUp *read_rev_chaining_context_single(std::uint32_t start);
  // Reads the format and the coverage offset only.
  std::uint16_t read_unsupported(std::uint32_t start);
  // Takes one unit of reading work; false once the table is spent or the
  // position left it.
  bool spend();
  // Calls visit(run, range, pos) for each glyph of the range left to right,
  // leaving out the glyphs it erases; shortens the range by their number.
  template <typename VisitFn>
  static void visit_compacting(std::vector<Glyph> &glyph_arr, GlyphRange &range, const VisitFn &visit);

  FontTable _font_table;
  std::uint16_t _script_list_offset = 0;
  std::uint16_t _feature_list_offset = 0;
  std::uint16_t _lookup_list_offset = 0;
  std::vector<LookUpSPtr> _look_up_sptr_arr;
  std::size_t _budget = 0;
};

} // namespace kiv::zarn
