#pragma once

#include "sperl/TextLineEditorInterface.h"

#include <string>

struct _XDisplay;
union _XEvent;

namespace sperl {

// The one-line text field on X11: a child of the editor window on the
// editor's connection, fed by XLookupString. Enter and losing the focus
// confirm, Escape cancels; the text starts selected, so typing replaces it.
class TextLineEditorWin32 : public TextLineEditorInterface {
public:
  explicit TextLineEditorWin32(WindowInterface &window) : TextLineEditorInterface(window) {}
  ~TextLineEditorWin32() override;

  // The editor window's connection and window; null, 0 when it closes.
  void set_window_hwnd(_XDisplay *dpy_ptr, unsigned long window);
  // True when the event was the field's.
  bool handle_event(_XEvent &event);
  unsigned long get_field() const { return _field; }

protected:
  int do_begin(const TextInputRequest &request) override;
  int do_stop() override;

private:
  void finish(bool validated_flag);
  void draw();

  _XDisplay *_dpy_ptr = nullptr;
  unsigned long _window = 0;
  unsigned long _field = 0;
  unsigned long _focus_before = 0;
  std::string _edit_text;
  bool _all_selected_flag = false;
  bool _finishing_flag = false;
};

} // namespace sperl
