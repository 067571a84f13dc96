#include "sperl/PicLayer.h"

#include "sperl/MessagesDown.h"

#include <algorithm>
#include <cmath>

namespace sperl {

float PicLayer::clamp_alpha(float alpha) { return std::isnan(alpha) ? 0.f : std::clamp(alpha, 0.f, 1.f); }

void PicLayer::add_pic(const Picture &pic, float alpha) { _layer_arr.push_back(PicLayerData{clamp_alpha(alpha), pic}); }

void PicLayer::remove_pic(int index) {
  if (index >= 0 && index < get_nbr_pic()) {
    _layer_arr.erase(_layer_arr.begin() + index);
  }
}

void PicLayer::set_alpha(int index, float alpha) {
  if (index >= 0 && index < get_nbr_pic()) {
    _layer_arr[static_cast<std::size_t>(index)]._alpha = clamp_alpha(alpha);
  }
}

float PicLayer::get_alpha(int index) const {
  return index >= 0 && index < get_nbr_pic() ? _layer_arr[static_cast<std::size_t>(index)]._alpha : 0.f;
}

void PicLayer::set_single_pic(int index) {
  for (int i = 0; i < get_nbr_pic(); ++i) {
    _layer_arr[static_cast<std::size_t>(i)]._alpha = i == index ? 1.f : 0.f;
  }
  invalidate_all();
}

int PicLayer::redraw(Redraw &msg) {
  const Rect &tile = msg.get_dest_rect();
  const Coord2D &o = get_coord();
  const Rect r(tile._left - o._x, tile._up - o._y, tile._right - o._x, tile._down - o._y);
  for (const PicLayerData &layer : _layer_arr) {
    if (layer._pic.has_data()) {
      layer._pic.blit_auto(r, msg.get_rend_buf_ref(), layer._alpha);
    }
  }
  return 0;
}

int PicLayer::mouse_click(MouseClick &msg) {
  if (msg.get_state() != 0 && is_enable()) {
    send_custom_event(0, &msg);
  }
  return 0;
}

} // namespace sperl
