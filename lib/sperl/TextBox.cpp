#include "sperl/TextBox.h"

#include "sperl/FontInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

#include <climits>
#include <cmath>

namespace sperl {

void TextBox::set_frame_size(const Coord2D &size) {
  _frame.set_size(size);
  invalidate_all();
}

void TextBox::set_justification(TextFrame::Justification justification) {
  _frame.set_justification(justification);
  invalidate_all();
}

void TextBox::set_font_color(long color) {
  _frame.set_font_color(static_cast<std::uint32_t>(color));
  invalidate_all();
}

void TextBox::set_font_color(int red, int green, int blue) {
  _frame.set_font_color(red, green, blue);
  invalidate_all();
}

void TextBox::set_text(const char *text_0) {
  _frame.set_text(text_0 != nullptr ? text_0 : "");
  invalidate_all();
}

int TextBox::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if ((_pic_mask & BIT_BACKGROUND) != 0) {
    _background.blit(zone, buf);
  }
  if (_font_ptr != nullptr) {
    const Rect text_zone(zone._left + _hot._x, zone._up + _hot._y, zone._right + _hot._x, zone._down + _hot._y);
    _font_ptr->print(text_zone, buf, _frame);
  }
  if ((_pic_mask & BIT_MASK) != 0) {
    _mask.blit(zone, buf);
  }
  return 0;
}

int TextBox::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0 || !is_enable() || _editing_flag) {
    return 0;
  }
  if (_editable_flag) {
    begin_editing();
  } else {
    send_custom_event(1, &msg);
  }
  return 1;
}

int TextBox::begin_editing() {
  stop_user_action();
  const Coord2D &o = get_coord();
  const Coord2D &size = _frame.get_size();
  const Rect zone(o._x - _hot._x, o._y - _hot._y, o._x - _hot._x + size._x, o._y - _hot._y + size._y);
  TextInputRequest request(*this, _frame.get_text(), zone, _legend);
  const int ret = send_message(request);
  if (ret == 0) {
    _editing_flag = true;
  }
  return ret;
}

int TextBox::text_input_finished(TextInputFinished &msg) {
  if (_editing_flag && msg.is_validated()) {
    _frame.set_text(msg.get_text().c_str());
    send_custom_event(2, nullptr);
    refresh_display();
  }
  _editing_flag = false;
  return 0;
}

void TextBox::stop_user_action() {
  if (_editing_flag) {
    TextInputStop stop(false);
    send_message(stop);
  }
}

int TextBox::mouse_wheel_move(MouseWheelMove &msg) {
  const float delta = msg.get_delta_y();
  if (!std::isfinite(delta)) {
    return 0;
  }
  const double truncated = std::trunc(static_cast<double>(delta));
  const long n = static_cast<long>(std::fmax(std::fmin(truncated, INT_MAX), INT_MIN));
  for (long i = 0; i < n; ++i) {
    send_custom_event(3, nullptr);
  }
  for (long i = 0; i > n; --i) {
    send_custom_event(4, nullptr);
  }
  return 0;
}

} // namespace sperl
