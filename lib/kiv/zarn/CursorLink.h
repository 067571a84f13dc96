#pragma once

// A frame's entry in the cursor requests. Cursors are not wired to frames
// yet: showing and obscuring do nothing.

namespace kiv::zarn {

class CursorLink {
public:
  virtual ~CursorLink() = default;
  void show(bool /*show_flag*/) {}
  void obscure() {}
};

} // namespace kiv::zarn
