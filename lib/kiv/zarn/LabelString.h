#pragma once

// A rich text laid out as its first line, without width limit, with its
// typographic and ink bounds; its origin is the start of the baseline.

#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/Typesetter.h"
#include "kiv/zarw/geom/Rect.h"

#include <memory>
#include <string>

namespace kiv::zarn {

class Color;
class Font;
class GraphicContextInterface;

class LabelString {
public:
  LabelString();
  explicit LabelString(const Scripture &scripture);
  LabelString(const Font &font, const std::u32string &text, const Color &color);
  LabelString(const Font &font, const std::string &utf8, const Color &color);
  LabelString(const std::string &font_name, float size, const std::u32string &text, const Color &color);
  LabelString(const std::string &font_name, float size, const std::string &utf8, const Color &color);
  virtual ~LabelString() = default;
  LabelString(const LabelString &) = delete;
  LabelString &operator=(const LabelString &) = delete;

  void begin_edit() { _editing_flag = true; }
  Scripture &use_scripture() { return _scripture; }
  void end_edit();

  const kiv::zarw::Rect &get_typographic_bounds();
  const kiv::zarw::Rect &get_image_bounds();
  void draw(GraphicContextInterface &gc);

  const Typesetter &get_typesetter() const { return *_typesetter_aptr; }

private:
  void init(const Font &font, const std::u32string &text, const Color &color);
  void update();
  static void to_ustr(std::u32string &out, const std::string &utf8);

  Scripture _scripture;
  bool _editing_flag = false;
  std::unique_ptr<Typesetter> _typesetter_aptr;
  bool _typesetter_need_layout_flag = true;
  kiv::zarw::Rect _typographic_bounds;
  kiv::zarw::Rect _image_bounds;
};

} // namespace kiv::zarn
