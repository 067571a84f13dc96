#include "kiv/zarn/render/Presenter.h"
#include "kiv/zarn/render/RenderDevice.h"

#include <algorithm>

namespace kiv::zarn {

uint32_t MemoryPresenter::get_frame_pixel(unsigned int x, unsigned int y) const {
  if (x >= _frame_width || y >= _frame_height) {
    return 0;
  }
  return _frame[static_cast<size_t>(y) * _frame_width + x];
}

void MemoryPresenter::do_present(const Surface &back_buffer) {
  ++_present_cnt;
  _frame_width = back_buffer.get_width();
  _frame_height = back_buffer.get_height();
  const size_t n = static_cast<size_t>(_frame_width) * _frame_height;
  // Grows once to the frame size; steady presents do not allocate.
  if (_frame.size() < n) {
    _frame.resize(n);
  }
  std::copy(back_buffer.data(), back_buffer.data() + n, _frame.begin());
}

} // namespace kiv::zarn

namespace kiv::zarn {

HRESULT RenderSystem::do_get_adapter_display_mode(uint32_t /*adapter*/, DisplayMode &mode) const {
  mode = DisplayMode();
  return D3D_OK;
}

} // namespace kiv::zarn
