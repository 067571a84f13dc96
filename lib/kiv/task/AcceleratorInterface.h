#pragma once

#include <cstdint>

namespace kiv::task {

// A message of the GUI thread's loop as the GUI framework's hooks see it:
// its code, and the platform's own event, opaque here.
struct GuiMsg {
  std::uint32_t _code = 0;
  const void *_platform_ptr = nullptr;
};

// Keyboard shortcuts of the GUI framework (its menu bar implements it).
class AcceleratorInterface {
public:
  virtual ~AcceleratorInterface() = default;

  // True when the shortcut consumed the message.
  bool translate(const GuiMsg &msg) { return do_translate(msg); }

protected:
  virtual bool do_translate(const GuiMsg &msg) = 0;
};

} // namespace kiv::task
