#include "sperl/WindowInterface.h"
#include "sperl/ControlInterface.h"

#include "sperl/Menu.h"
#include "sperl/MessagesDown.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl/TextLineEditorInterface.h"

#include <algorithm>

namespace sperl {

void WindowInterface::set_size(const Coord2D &size) {
  _size = size;
  resize();
}

void WindowInterface::set_background_root(BackgroundNodeInterface &root) {
  _bkg_root_ptr = &root;
  root.set_father(this);
}

void WindowInterface::set_ctrl_group_root(CtrlGroupNodeInterface &root) {
  _ctrl_root_ptr = &root;
  root.set_father(this);
}

int WindowInterface::open(void *parent_ptr) {
  const int ret = do_open(parent_ptr);
  if (ret == 0) {
    ShowObject show(Rect::whole_area(), true);
    if (_bkg_root_ptr != nullptr) {
      _bkg_root_ptr->send_message(show);
    }
    if (_ctrl_root_ptr != nullptr) {
      _ctrl_root_ptr->send_message(show);
    }
  }
  return ret;
}

void WindowInterface::close() {
  Disconnecting disconnecting;
  if (_ctrl_root_ptr != nullptr) {
    _ctrl_root_ptr->send_message(disconnecting);
  }
  if (_bkg_root_ptr != nullptr) {
    _bkg_root_ptr->send_message(disconnecting);
  }
  ShowObject hide(Rect::whole_area(), false);
  if (_ctrl_root_ptr != nullptr) {
    _ctrl_root_ptr->send_message(hide);
  }
  if (_bkg_root_ptr != nullptr) {
    _bkg_root_ptr->send_message(hide);
  }
  do_close();
}

void WindowInterface::split_redraw(const Rect &zone) {
  RedrawBegin begin(zone);
  if (_bkg_root_ptr != nullptr) {
    _bkg_root_ptr->send_message(begin);
  }
  if (_ctrl_root_ptr != nullptr) {
    _ctrl_root_ptr->send_message(begin);
  }
  if (_rd_buf_ptr != nullptr) {
    const Coord2D tile_size = _rd_buf_ptr->get_size();
    if (tile_size._x > 0 && tile_size._y > 0) {
      // 64-bit steps: a zone near the integer limits must not wrap the pen.
      for (long long x = zone._left; x < zone._right; x += tile_size._x) {
        for (long long y = zone._up; y < zone._down; y += tile_size._y) {
          const Rect tile(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                          static_cast<std::int32_t>(std::min<long long>(x + tile_size._x, zone._right)),
                          static_cast<std::int32_t>(std::min<long long>(y + tile_size._y, zone._down)));
          Redraw redraw(tile, *_rd_buf_ptr);
          if (_bkg_root_ptr != nullptr) {
            _bkg_root_ptr->send_message(redraw);
          }
          if (_ctrl_root_ptr != nullptr) {
            _ctrl_root_ptr->send_message(redraw);
          }
          _rd_buf_ptr->blit(Coord2D(tile._left, tile._up),
                            Coord2D(tile._right - tile._left, tile._down - tile._up));
        }
      }
    }
  }
  RedrawEnd end(zone);
  if (_bkg_root_ptr != nullptr) {
    _bkg_root_ptr->send_message(end);
  }
  if (_ctrl_root_ptr != nullptr) {
    _ctrl_root_ptr->send_message(end);
  }
}

void WindowInterface::capture_mouse(MessageHandlerInterface &handler, MouseCapture::TrackingType type,
                                    const Coord2D *pos_ptr) {
  if (_capturer_ptr == &handler) {
    return;
  }
  release_mouse();
  _capturer_ptr = &handler;
  _capture_type = type;
  _capture_origin = (type == MouseCapture::TrackingType_RELATIVE && pos_ptr != nullptr) ? *pos_ptr : Coord2D();
}

void WindowInterface::release_mouse() {
  if (_capturer_ptr == nullptr) {
    return;
  }
  MessageHandlerInterface *former_ptr = _capturer_ptr;
  _capturer_ptr = nullptr;
  MouseCaptureLost lost(Rect{});
  former_ptr->send_message(lost);
}

void WindowInterface::capture_direct_mouse(ControlInterface &ctrl) {
  if (std::find(_direct_arr.begin(), _direct_arr.end(), &ctrl) == _direct_arr.end()) {
    _direct_arr.push_back(&ctrl);
  }
}

void WindowInterface::release_direct_mouse(ControlInterface &ctrl) { std::erase(_direct_arr, &ctrl); }

void WindowInterface::mouse_direct_move(const Coord2D &pos) {
  // Handlers may join or leave the set: walk a copy, checking membership.
  // The copy's storage is reused, so moves allocate nothing once warm.
  std::vector<ControlInterface *> walk_arr;
  walk_arr.swap(_direct_walk_arr);
  walk_arr.assign(_direct_arr.begin(), _direct_arr.end());
  for (ControlInterface *ctrl_ptr : walk_arr) {
    if (std::find(_direct_arr.begin(), _direct_arr.end(), ctrl_ptr) == _direct_arr.end()) {
      continue;
    }
    const Coord2D &c = ctrl_ptr->get_coord();
    const Coord2D local(pos._x - c._x, pos._y - c._y);
    MouseDirectMove move(Rect(local._x, local._y, local._x, local._y), local);
    ctrl_ptr->send_message(move);
  }
  walk_arr.clear();
  if (_direct_walk_arr.capacity() < walk_arr.capacity()) {
    _direct_walk_arr.swap(walk_arr);
  }
}

void WindowInterface::text_line_editor_finished() {
  if (_ctrl_root_ptr == nullptr || _text_editor_ptr == nullptr || _text_editor_ptr->get_target() == nullptr) {
    return;
  }
  TextInputFinished finished(_text_editor_ptr->get_text(), _text_editor_ptr->is_validated());
  _text_editor_ptr->get_target()->send_message(finished);
}

int WindowInterface::handle_text_input_request(const TextInputRequest &msg) {
  if (_text_editor_ptr == nullptr) {
    return -1;
  }
  if (_text_editor_ptr->is_running()) {
    _text_editor_ptr->stop();
  }
  return _text_editor_ptr->begin(msg);
}

int WindowInterface::handle_text_input_stop(const TextInputStop &msg) {
  if (_text_editor_ptr == nullptr || !_text_editor_ptr->is_running()) {
    return -1;
  }
  _text_editor_ptr->validate(msg.is_validated());
  return _text_editor_ptr->stop();
}

int WindowInterface::handle_menu_request(const MenuRequest &msg) {
  return _menu_ptr != nullptr ? _menu_ptr->begin(msg) : -1;
}

int WindowInterface::handle_menu_stop() { return _menu_ptr != nullptr ? _menu_ptr->stop() : -1; }

} // namespace sperl
