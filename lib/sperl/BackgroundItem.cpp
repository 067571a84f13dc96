#include "sperl/BackgroundItem.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

namespace sperl {

void BackgroundItem::invalidate() {
  const Rect &clip = _picture.get_src_clipper();
  const Coord2D &o = get_coord();
  Invalidate msg(clip._left + o._x, clip._up + o._y, clip._right + o._x, clip._down + o._y);
  send_message(msg);
}

int BackgroundItem::do_send_message(MessageInterface &msg) {
  if (auto *redraw_ptr = dynamic_cast<Redraw *>(&msg)) {
    if (_picture.has_data()) {
      const Rect &tile = redraw_ptr->get_dest_rect();
      const Coord2D &o = get_coord();
      _picture.blit(Rect(tile._left - o._x, tile._up - o._y, tile._right - o._x, tile._down - o._y),
                    redraw_ptr->get_rend_buf_ref());
    }
  }
  return 0;
}

} // namespace sperl
