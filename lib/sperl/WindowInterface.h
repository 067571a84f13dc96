#pragma once

#include "sperl/Coord2D.h"
#include "sperl/MessageHandlerInterface.h"
#include "sperl/MessagesUp.h"
#include "sperl/Rect.h"

#include <vector>

namespace sperl {

class BackgroundNodeInterface;
class ControlInterface;
class CtrlGroupNodeInterface;
class Menu;
class RenderingBufferInterface;
class TextLineEditorInterface;

// The editor's window, platform-neutral: the father of the two layout trees'
// roots, which it redraws in tiles of its rendering buffer and to which it
// routes the mouse. The derived platform window owns the buffer and answers
// the up messages. GUI thread only.
class WindowInterface : public MessageHandlerInterface {
public:
  explicit WindowInterface(const Coord2D &size) : _size(size), _max_size(size) {}
  WindowInterface(const WindowInterface &) = delete;
  WindowInterface &operator=(const WindowInterface &) = delete;

  void set_resize_flag(bool flag) { _resize_flag = flag; }
  bool can_resize() const { return _resize_flag; }
  const Coord2D &get_size() const { return _size; }
  void set_size(const Coord2D &size);
  const Coord2D &get_max_size() const { return _max_size; }
  void set_max_size(const Coord2D &size) { _max_size = size; }

  // The window becomes the root's father. Not owned.
  void set_background_root(BackgroundNodeInterface &root);
  void set_ctrl_group_root(CtrlGroupNodeInterface &root);
  BackgroundNodeInterface *get_background_root() const { return _bkg_root_ptr; }
  CtrlGroupNodeInterface *get_ctrl_group_root() const { return _ctrl_root_ptr; }

  // 0, then the roots are shown; -1 when the platform refuses.
  int open(void *parent_ptr);
  // Tells the roots, hides them, then closes the platform window.
  void close();

  // Cuts zone into buffer-sized tiles, column by column; each tile goes to
  // the background root, then to the control root, then onto the window.
  void split_redraw(const Rect &zone);

  // pos_ptr: the cursor, kept as capture origin for relative tracking.
  void capture_mouse(MessageHandlerInterface &handler, MouseCapture::TrackingType type, const Coord2D *pos_ptr);
  // The former capturer gets MouseCaptureLost, after it was cleared.
  void release_mouse();
  MessageHandlerInterface *get_mouse_capturer() const { return _capturer_ptr; }
  MouseCapture::TrackingType get_capture_type() const { return _capture_type; }
  const Coord2D &get_org_mouse_pos() const { return _capture_origin; }

  // Controls that see every movement; each one once, in insertion order.
  void capture_direct_mouse(ControlInterface &ctrl);
  void release_direct_mouse(ControlInterface &ctrl);
  // Each control of the set gets MouseDirectMove at pos in its own
  // coordinates; a control leaving the set meanwhile gets nothing more.
  void mouse_direct_move(const Coord2D &pos);

  void set_rd_buf(RenderingBufferInterface *buf_ptr) { _rd_buf_ptr = buf_ptr; }
  RenderingBufferInterface *get_rd_buf() const { return _rd_buf_ptr; }
  // Owned by the derived window.
  void set_text_line_editor(TextLineEditorInterface *editor_ptr) { _text_editor_ptr = editor_ptr; }
  TextLineEditorInterface *use_text_line_editor() const { return _text_editor_ptr; }
  void set_menu(Menu *menu_ptr) { _menu_ptr = menu_ptr; }
  Menu *use_menu() const { return _menu_ptr; }

  // The text field stopped: its target gets TextInputFinished.
  void text_line_editor_finished();

protected:
  virtual int do_open(void *parent_ptr) = 0;
  virtual void do_close() = 0;
  virtual void resize() {}

  // The up messages of text entry and menus, as a platform window answers
  // them: a new request stops the open field first.
  int handle_text_input_request(const TextInputRequest &msg);
  int handle_text_input_stop(const TextInputStop &msg);
  int handle_menu_request(const MenuRequest &msg);
  int handle_menu_stop();

private:
  bool _resize_flag = false;
  Coord2D _size;
  Coord2D _max_size;
  RenderingBufferInterface *_rd_buf_ptr = nullptr;
  TextLineEditorInterface *_text_editor_ptr = nullptr;
  Menu *_menu_ptr = nullptr;
  BackgroundNodeInterface *_bkg_root_ptr = nullptr;
  CtrlGroupNodeInterface *_ctrl_root_ptr = nullptr;
  MessageHandlerInterface *_capturer_ptr = nullptr;
  MouseCapture::TrackingType _capture_type = MouseCapture::TrackingType_ABSOLUTE;
  Coord2D _capture_origin;
  std::vector<ControlInterface *> _direct_arr;
  std::vector<ControlInterface *> _direct_walk_arr;
};

} // namespace sperl
