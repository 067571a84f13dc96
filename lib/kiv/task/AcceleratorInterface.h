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

// The platform's own messages for the GUI loop (the GUI framework's display
// connection): its descriptor joins the loop's poll; after each wait the loop
// takes every message fetch gives, offers it to the bound accelerator and,
// when that did not consume it, dispatches it and hands the dispatch result
// to the crumb procedure. GUI thread only.
class GuiMsgSource {
public:
  virtual ~GuiMsgSource() = default;

  // Readable when messages may be waiting; -1 for none.
  int get_fd() const { return do_get_fd(); }
  // The next message without blocking; false when none is waiting. The
  // message's platform part stays valid until the next fetch.
  bool fetch(GuiMsg &msg) { return do_fetch(msg); }
  // Hands the message to its window; 0 when no framework view consumed it.
  int dispatch(const GuiMsg &msg) { return do_dispatch(msg); }

protected:
  virtual int do_get_fd() const = 0;
  virtual bool do_fetch(GuiMsg &msg) = 0;
  virtual int do_dispatch(const GuiMsg &msg) = 0;
};

} // namespace kiv::task
