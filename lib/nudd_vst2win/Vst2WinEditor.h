#pragma once

// The SDK editor through which the plug-in's GUI opens inside the host's
// window. The GUI is only called on the host's GUI thread: the tempo the
// audio thread reports and the bank the DSP publishes wait here for idle.
// The editor makes the GUI's window (an X11 child of the host's window once
// the GUI opens it); there is no GUI-thread timer, so idle also drains the
// window's X events and ticks its timers.

#include "vst2/AEffEditor.h"

#include <atomic>

namespace nudd {

class GuiInterface;
class Vst2Plugin;

} // namespace nudd

namespace sperl {
class WindowWin32;
} // namespace sperl

namespace nudd {

class Vst2WinEditor : public AEffEditor {
public:
  // Registers itself as the effect's editor (which owns it from then on)
  // and hands the GUI its window, 100 x 100 until the GUI sizes it.
  Vst2WinEditor(Vst2Plugin &effect, GuiInterface &gui);

  void *get_win() const { return systemWindow; }
  // Any thread: keeps the latest tempo for the GUI.
  void request_tempo_refresh(double tempo);

  bool getRect(ERect **rect_ptr_ptr) override;
  bool open(void *parent_ptr) override;
  void close() override;
  // Hands the waiting tempo and bank to the GUI, then drains the window's
  // events, paints and ticks its timers (nothing while it is closed).
  void idle() override;

private:
  Vst2Plugin &_plugin;
  GuiInterface &_gui;
  // The GUI's window: the GUI owns it and keeps it while it lives.
  sperl::WindowWin32 *_win_ptr = nullptr;
  ERect _rect{0, 0, 0, 0};
  std::atomic<double> _tempo{0};
  std::atomic<bool> _tempo_pending_flag{false};
};

} // namespace nudd
