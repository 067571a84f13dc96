#pragma once

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/GraphicState.h"

namespace kiv::zarn {

// Software drawing into a bitmap of premultiplied pixels: the themes compose
// colourised skin layers with it. Only alpha, fill and clear colour, blend
// mode and the clip of a state are used; there is no translation, and the
// clip starts as the whole bitmap and only shrinks.
class BitmapContext {
public:
  static constexpr float _min_alpha = 1.0f / 255.0f;
  static constexpr float _max_alpha = 254.0f / 255.0f;

  enum BlendEquation {
    BlendEquation_ADD = 0, // sums saturate at 255
    BlendEquation_MAX = 1,
    BlendEquation_MIN = 2,
  };
  // (source factor, destination factor)
  enum BlendFunc {
    BlendFunc_ONE_ONE_MINUS_SRC_ALPHA = 0,
    BlendFunc_DST_COLOR_ONE_MINUS_SRC_ALPHA = 1,
    BlendFunc_ONE_MINUS_DST_COLOR_ONE = 2,
    BlendFunc_ONE_ZERO = 3,
    BlendFunc_ONE_ONE = 4,
  };

  explicit BitmapContext(Bitmap &dst);
  BitmapContext(const BitmapContext &) = delete;
  BitmapContext &operator=(const BitmapContext &) = delete;
  virtual ~BitmapContext() = default;

  void set_alpha(float alpha);
  void set_fill_color(const Color &color);
  void set_clear_color(const Color &color);
  void set_blend_mode_normal();
  void set_blend_mode_multiply();
  void set_blend_mode_screen();
  void set_blend_mode_replace();
  void set_blend_mode_add();
  void set_blend_mode_max();
  void set_blend_mode_min();
  void clip(const kiv::zarw::Rect &rect);
  void save_graphic_state();
  // A restore without a save is logged and keeps the base state.
  void restore_graphic_state();

  void fill(const kiv::zarw::Rect &rect);
  void clear();
  // The source is expected premultiplied; the state's alpha does not scale it.
  void draw(const Bitmap &src, const kiv::zarw::Point &pos);

private:
  void do_update_context(const GraphicState &state);
  void do_fill(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
               const Color &color);
  void do_draw(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
               const Bitmap &src, unsigned int src_x, unsigned int src_y);
  PixArgbLE blend(const PixArgbLE &d, const PixArgbLE &s) const;

  Bitmap &_dst;
  GraphicStateStack _graphic_state_stack;
  // NORMAL's pair, so MAX or MIN as the first mode is defined.
  BlendEquation _cur_blend_equation = BlendEquation_ADD;
  BlendFunc _cur_blend_func = BlendFunc_ONE_ONE_MINUS_SRC_ALPHA;
};

} // namespace kiv::zarn
