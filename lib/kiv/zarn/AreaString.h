#pragma once

// A rich text laid out as wrapped lines in a box, cropped or growing in
// height; laid out lazily after each change.

#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/Typesetter.h"
#include "kiv/zarw/geom/Rect.h"

#include <cstdint>
#include <memory>

namespace kiv::zarn {

class Color;
class GraphicContextInterface;

class AreaString {
public:
  AreaString();
  explicit AreaString(const Scripture &scripture);
  virtual ~AreaString() = default;
  AreaString(const AreaString &) = delete;
  AreaString &operator=(const AreaString &) = delete;

  // Negative sides become 0; the same size again changes nothing.
  void set_bounds(const kiv::zarw::Size &size);
  const kiv::zarw::Size &get_bounds() const { return _size; }
  void enable_auto_height(bool flag);

  void begin_edit() { _editing_flag = true; }
  Scripture &use_scripture() { return _scripture; }
  void end_edit();

  float get_height();
  const kiv::zarw::Rect &get_image_bounds();
  // True when the box was full before the text ended.
  bool draw_text(GraphicContextInterface &gc);
  void draw_selection(GraphicContextInterface &gc, std::uint32_t start, std::uint32_t end, const Color &color);
  // Drawn only for start = end.
  void draw_caret(GraphicContextInterface &gc, std::uint32_t start, std::uint32_t end, const Color &color);

  const Typesetter &get_typesetter() const { return *_typesetter_aptr; }

private:
  void update();

  kiv::zarw::Size _size;
  bool _auto_height_flag = false;
  Scripture _scripture;
  bool _editing_flag = false;
  std::unique_ptr<Typesetter> _typesetter_aptr;
  bool _typesetter_need_layout_flag = true;
  bool _text_cropped_flag = false;
  kiv::zarw::Rect _image_bounds;
};

} // namespace kiv::zarn
