#pragma once

// The SDK editor through which the plug-in's GUI opens inside the host's
// window. The GUI is only called on the host's GUI thread: the tempo the
// audio thread reports and the bank the DSP publishes wait here for idle.

#include "vst2/AEffEditor.h"

#include <atomic>

namespace nudd {

class GuiInterface;
class Vst2Plugin;

class Vst2WinEditor : public AEffEditor {
public:
  // Registers itself as the effect's editor (which owns it from then on).
  Vst2WinEditor(Vst2Plugin &effect, GuiInterface &gui);

  void *get_win() const { return systemWindow; }
  // Any thread: keeps the latest tempo for the GUI.
  void request_tempo_refresh(double tempo);

  bool getRect(ERect **rect_ptr_ptr) override;
  bool open(void *parent_ptr) override;
  void close() override;
  // Hands the waiting tempo and bank to the GUI.
  void idle() override;

private:
  Vst2Plugin &_plugin;
  GuiInterface &_gui;
  ERect _rect{0, 0, 0, 0};
  std::atomic<double> _tempo{0};
  std::atomic<bool> _tempo_pending_flag{false};
};

} // namespace nudd
