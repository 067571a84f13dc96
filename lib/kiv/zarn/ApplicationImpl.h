#pragma once

#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarw/geom/Point.h"

#include <list>
#include <string>
#include <vector>

namespace kiv::zarn {

class Data;
class HIDEvent;
namespace plat {
struct Message;
}

// The platform part of Application: the program's resource-table handle,
// the unmapped clipboard window (owner of CLIPBOARD, answering TARGETS and
// UTF8_STRING) and the keyboard crumbs of the GUI run loop. The program's
// entry calls set_hinst before any window opens; it opens the display,
// makes it the GUI loop's message source and creates the clipboard window.
// GUI thread.
class ApplicationImpl {
public:
  // The program's resource table (null: none).
  using Hinst = const void *;

  static ApplicationImpl &use_instance();

  // The singleton is the process's one; tests make their own to watch a
  // life from start to end. Binds the crumb procedure to the GUI loop.
  ApplicationImpl();
  ApplicationImpl(const ApplicationImpl &) = delete;
  ApplicationImpl &operator=(const ApplicationImpl &) = delete;
  virtual ~ApplicationImpl();

  // A later call only replaces the handle.
  void set_hinst(Hinst hinst);
  Hinst get_hinst() const { return _hinst; }
  // Stops the GUI run loop; nothing calls it (Application::request_quit does).
  void quit();
  void set_ui_mode_windowed() {}
  void set_ui_mode_immersive() {}

  // Only the first item's "text/plain" goes out; without it the selection
  // is left without owner.
  void set_system_pasteboard(const Data &data);
  // Appends one "text/plain" item of the selection's text when there is
  // some: valid UTF-8, at most plat::Display::MAX_CLIPBOARD_SIZE bytes.
  void get_system_pasteboard(Data &data);
  bool is_system_pasteboard_external_available() const { return true; }
  bool has_clipboard_window() const { return _clipboard_window_flag; }

  // The window system's own cursors (the arrow, the I-beam); the framework
  // itself shows its image cursors instead.
  void set_cursor(StandardMouseCursor cursor);
  void set_default_cursor() { set_cursor(StandardMouseCursor_DEFAULT); }
  // Hide and show reach the window system once each, however often called.
  void hide_cursor();
  void show_cursor();
  bool is_cursor_hidden() const { return _cursor_hidden_flag; }
  void obscure_cursor() {}
  void unobscure_cursor() {}
  // Screen pixels, each truncated toward zero.
  void reposition_mouse(const kiv::zarw::Point &point);
  // The choosers of Application, run through plat::Chooser; each value goes
  // to the program as one argument attached to its option.
  void choose_file(std::string &result, const std::string &folder, const Application::FileFormatList &format_list,
                   const std::string &title, const std::string &message);
  void choose_files(std::list<std::string> &result, const std::string &folder,
                    const Application::FileFormatList &format_list, const std::string &title,
                    const std::string &message);
  void choose_folder(std::string &result, const std::string &folder, const std::string &title,
                     const std::string &message);
  void choose_volume(std::string &result, const std::string &text_a, const std::string &text_b);
  void put_file(std::string &result, const std::string &folder, const std::string &name, const std::string &title,
                const std::string &message, const std::vector<std::string> &filter);

private:
  static void handle_crumb_proc(const kiv::task::GuiMsg &msg, void *user_data_ptr);
  void handle_crumb(const kiv::task::GuiMsg &msg);
  static void handle_crumb_keyboard(HIDEvent &event, const kiv::task::GuiMsg &msg, const plat::Message &platform_msg);
  static void handle_crumb_character(HIDEvent &event, const plat::Message &platform_msg);

  Hinst _hinst = nullptr;
  bool _hinst_set_flag = false;
  bool _cursor_hidden_flag = false;
  // Made on first use; the connection frees them at its end.
  plat::CursorId _arrow_cursor_id = 0;
  plat::CursorId _ibeam_cursor_id = 0;
  bool _clipboard_window_flag = false;
};

} // namespace kiv::zarn
