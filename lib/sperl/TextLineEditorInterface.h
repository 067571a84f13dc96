#pragma once

#include <string>

namespace sperl {

class MessageHandlerInterface;
class TextInputRequest;
class WindowInterface;

// The window's one-line text field: at most one open at a time. When it
// stops, the control that asked receives TextInputFinished with the text and
// whether it was confirmed. GUI thread only.
class TextLineEditorInterface {
public:
  explicit TextLineEditorInterface(WindowInterface &window) : _window(window) {}
  virtual ~TextLineEditorInterface() = default;
  TextLineEditorInterface(const TextLineEditorInterface &) = delete;
  TextLineEditorInterface &operator=(const TextLineEditorInterface &) = delete;

  // 0, or -1 when no field could be opened.
  int begin(const TextInputRequest &request);
  // Closes the field (reading its text back), then tells the target; -1
  // when no field was open.
  int stop();

  void validate(bool validated_flag) { _validated_flag = validated_flag; }
  bool is_validated() const { return _validated_flag; }
  void run(bool running_flag) { _running_flag = running_flag; }
  bool is_running() const { return _running_flag; }
  const std::string &get_text() const { return _text; }
  MessageHandlerInterface *get_target() const { return _target_ptr; }
  void set_target(MessageHandlerInterface *target_ptr) { _target_ptr = target_ptr; }
  WindowInterface &use_window() const { return _window; }

protected:
  void set_text(const std::string &text) { _text = text; }
  virtual int do_begin(const TextInputRequest &request) = 0;
  virtual int do_stop() = 0;

private:
  WindowInterface &_window;
  MessageHandlerInterface *_target_ptr = nullptr;
  std::string _text;
  bool _validated_flag = false;
  bool _running_flag = false;
};

} // namespace sperl
