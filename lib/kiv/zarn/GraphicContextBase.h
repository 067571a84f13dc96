#pragma once

#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/GraphicState.h"
#include "kiv/zarn/Image.h"

namespace kiv::zarn {

// The whole drawing interface over a stack of states, reduced to ten hooks.
// Every shape or image passes the acceptance test first (not empty, integral
// box inside the clip with a positive area, alpha above 1/255); a draw that
// fails it calls no hook at all.
class GraphicContextBase : public GraphicContextInterface {
public:
  static constexpr float _min_alpha = 1.0f / 255.0f;
  static constexpr float _max_alpha = 254.0f / 255.0f;

  GraphicContextBase();

  DirectXEngine &use_engine() override;
  void set_alpha(float alpha) override;
  void concat_alpha(float alpha) override;
  void set_stroke_color(const Color &color) override;
  void set_fill_color(const Color &color) override;
  void set_clear_color(const Color &color) override;
  void set_blend_mode_normal() override;
  void set_blend_mode_multiply() override;
  void set_blend_mode_screen() override;
  void set_blend_mode_replace() override;
  void set_blend_mode_add() override;
  void set_blend_mode_max() override;
  void set_blend_mode_min() override;
  void set_fragment_program(FragmentProgramProc proc) override;
  void set_fragment_local_vars(float v0, float v1, float v2, float v3) override;
  void clip(const kiv::zarw::Rect &rect) override;
  kiv::zarw::Rect get_clip_bounding_box() const override;
  void concat_translate(float dx, float dy) override;
  void save_graphic_state() override;
  // The base state is never popped: a restore without a save is logged and
  // keeps it.
  void restore_graphic_state() override;
  void fill(const kiv::zarw::Quad &quad) override;
  void fill(const kiv::zarw::Rect &rect) override;
  void fill(const kiv::zarw::Path &path) override;
  void stroke(const kiv::zarw::Path &path) override;
  void clear() override;
  void draw(const SprungImage &image, const kiv::zarw::Rect &rect, const Color &color) override;
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
            const Color &color) override;
  void draw(const Image &image, const kiv::zarw::Rect &rect, const Color &color) override;
  void draw(const Image &image, const kiv::zarw::Point &pos, const Color &color) override;
  void draw(const SprungImage &image, const kiv::zarw::Rect &rect) override;
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src) override;
  void draw(const Image &image, const kiv::zarw::Rect &rect) override;
  void draw(const Image &image, const kiv::zarw::Point &pos) override;
  void read(Bitmap &bitmap) override;

  // Replaces the clip outright and cancels every translation.
  void set_clip_rect(const kiv::zarw::Rect &rect);
  const GraphicState &use_stack_top() const { return _graphic_state_stack.top(); }

protected:
  virtual DirectXEngine &do_use_engine() = 0;
  virtual void do_update_context(const GraphicState &state) = 0;
  virtual const kiv::zarw::Size &do_get_context_size() const = 0;
  virtual void do_fill(const kiv::zarw::Quad &quad, const Color &color) = 0;
  virtual void do_fill(const kiv::zarw::Rect &rect, const Color &color) = 0;
  virtual void do_fill(const kiv::zarw::Path &path, const Color &color) = 0;
  virtual void do_stroke(const kiv::zarw::Path &path, const Color &color) = 0;
  virtual void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                       const Color &color) = 0;
  virtual void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                       float alpha) = 0;
  virtual void do_read(Bitmap &bitmap) = 0;

private:
  bool is_accepted(const kiv::zarw::Rect &box) const;
  Color scaled(const Color &color) const;
  void emit(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha);
  void emit(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
            const Color &color);

  template <class T>
  void draw(const GraphicState &state, const Image &image, const kiv::zarw::Rect &rect, T t);
  template <class T>
  void draw_software_repeat(const GraphicState &state, const Image &image,
                            const kiv::zarw::Rect &rect, T t);
  template <class T>
  void draw_hardware_repeat(const GraphicState &state, const Image &image,
                            const kiv::zarw::Rect &rect, T t);
  template <class T>
  void draw(const GraphicState &state, const SprungImage &image, const kiv::zarw::Rect &rect, T t);

  GraphicStateStack _graphic_state_stack;
};

} // namespace kiv::zarn
