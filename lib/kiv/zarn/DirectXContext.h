#pragma once

#include "kiv/zarn/GraphicContextBase.h"

namespace kiv::zarn {

// The graphic context of a view: draws into its engine's back buffer.
class DirectXContext : public GraphicContextBase {
public:
  explicit DirectXContext(DirectXEngine &engine) : _engine(engine) {}

  void set_context_size(const kiv::zarw::Size &size) { _context_size = size; }

protected:
  DirectXEngine &do_use_engine() override { return _engine; }
  void do_update_context(const GraphicState &state) override;
  const kiv::zarw::Size &do_get_context_size() const override { return _context_size; }
  void do_fill(const kiv::zarw::Quad &quad, const Color &color) override;
  void do_fill(const kiv::zarw::Rect &rect, const Color &color) override;
  void do_fill(const kiv::zarw::Path &path, const Color &color) override;
  void do_stroke(const kiv::zarw::Path &path, const Color &color) override;
  void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
               const Color &color) override;
  void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha) override;
  void do_read(Bitmap &bitmap) override;

private:
  DirectXEngine &_engine;
  kiv::zarw::Size _context_size;
};

} // namespace kiv::zarn
