#include "kiv/zarn/DirectXContext.h"

#include "kiv/zarn/DirectXEngine.h"

namespace kiv::zarn {

void DirectXContext::do_update_context(const GraphicState &state) {
  _engine.update_context(nullptr, _context_size, state);
}

void DirectXContext::do_fill(const kiv::zarw::Quad &quad, const Color &color) { _engine.fill(quad, color); }

void DirectXContext::do_fill(const kiv::zarw::Rect &rect, const Color &color) { _engine.fill(rect, color); }

void DirectXContext::do_fill(const kiv::zarw::Path &path, const Color &color) { _engine.fill(path, color); }

void DirectXContext::do_stroke(const kiv::zarw::Path &path, const Color &color) { _engine.stroke(path, color); }

void DirectXContext::do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                             const Color &color) {
  _engine.draw(image, dst, src, color);
}

void DirectXContext::do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                             float alpha) {
  _engine.draw(image, dst, src, alpha);
}

void DirectXContext::do_read(Bitmap &bitmap) { _engine.read_context(bitmap); }

} // namespace kiv::zarn
