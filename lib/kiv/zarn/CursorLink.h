#pragma once

// A frame's entry in the application's cursor requests: through it a frame
// asks to show, hide or obscure the cursor. Its address is the owner of the
// request. GUI thread.

namespace kiv::zarn {

class CursorLink {
public:
  CursorLink() = default;
  virtual ~CursorLink() = default;
  CursorLink(const CursorLink &) = delete;
  CursorLink &operator=(const CursorLink &) = delete;

  void set_depth(int depth) { _depth = depth; }
  void show(bool show_flag);
  void obscure();
  bool is_set() const { return _set_flag; }

private:
  bool _set_flag = false;
  int _depth = 0;
};

} // namespace kiv::zarn
