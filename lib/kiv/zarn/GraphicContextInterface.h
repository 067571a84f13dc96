#pragma once

#include "kiv/zarn/FragmentProgram.h"
#include "kiv/zarw/geom/Path.h"
#include "kiv/zarw/geom/Quad.h"
#include "kiv/zarw/geom/Rect.h"

namespace kiv::zarn {

class Bitmap;
class Color;
class DirectXEngine;
class Image;
class SprungImage;

// The drawing interface of every primitive. Used by one thread at a time
// (the video thread).
class GraphicContextInterface {
public:
  virtual ~GraphicContextInterface() = default;

  virtual DirectXEngine &use_engine() = 0;
  virtual void set_alpha(float alpha) = 0;
  virtual void concat_alpha(float alpha) = 0;
  virtual void set_stroke_color(const Color &color) = 0;
  virtual void set_fill_color(const Color &color) = 0;
  virtual void set_clear_color(const Color &color) = 0;
  virtual void set_blend_mode_normal() = 0;
  virtual void set_blend_mode_multiply() = 0;
  virtual void set_blend_mode_screen() = 0;
  virtual void set_blend_mode_replace() = 0;
  virtual void set_blend_mode_add() = 0;
  virtual void set_blend_mode_max() = 0;
  virtual void set_blend_mode_min() = 0;
  virtual void set_fragment_program(FragmentProgramProc proc) = 0;
  virtual void set_fragment_local_vars(float v0, float v1, float v2, float v3) = 0;
  virtual void clip(const kiv::zarw::Rect &rect) = 0;
  virtual kiv::zarw::Rect get_clip_bounding_box() const = 0;
  virtual void concat_translate(float dx, float dy) = 0;
  virtual void save_graphic_state() = 0;
  virtual void restore_graphic_state() = 0;
  virtual void fill(const kiv::zarw::Quad &quad) = 0;
  virtual void fill(const kiv::zarw::Rect &rect) = 0;
  virtual void fill(const kiv::zarw::Path &path) = 0;
  virtual void stroke(const kiv::zarw::Path &path) = 0;
  virtual void clear() = 0;
  virtual void draw(const SprungImage &image, const kiv::zarw::Rect &rect, const Color &color) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                    const Color &color) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Rect &rect, const Color &color) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Point &pos, const Color &color) = 0;
  virtual void draw(const SprungImage &image, const kiv::zarw::Rect &rect) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Rect &rect) = 0;
  virtual void draw(const Image &image, const kiv::zarw::Point &pos) = 0;
  virtual void read(Bitmap &bitmap) = 0;
};

// Saves the context's state for its lifetime.
class AutoContextState {
public:
  explicit AutoContextState(GraphicContextInterface &context) : _context(context) {
    _context.save_graphic_state();
  }
  AutoContextState(const AutoContextState &) = delete;
  AutoContextState &operator=(const AutoContextState &) = delete;
  virtual ~AutoContextState() { _context.restore_graphic_state(); }

private:
  GraphicContextInterface &_context;
};

} // namespace kiv::zarn
