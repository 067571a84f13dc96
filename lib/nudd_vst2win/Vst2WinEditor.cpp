#include "nudd_vst2win/Vst2WinEditor.h"

#include "nudd/GuiInterface.h"
#include "nudd/HostGuiInterface.h"
#include "nudd_vst24/Vst2Plugin.h"
#include "sperl_win32/WindowWin32.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace nudd {

namespace {
constexpr int INITIAL_WINDOW_SIZE = 100;
} // namespace

Vst2WinEditor::Vst2WinEditor(Vst2Plugin &effect, GuiInterface &gui) : AEffEditor(&effect), _plugin(effect), _gui(gui) {
  auto win = std::make_unique<sperl::WindowWin32>(sperl::Coord2D(INITIAL_WINDOW_SIZE, INITIAL_WINDOW_SIZE));
  // The GUI gets the window as the toolkit's window interface.
  _gui.set_msg_mgr_ptr(static_cast<sperl::WindowInterface *>(win.get()));
  _win_ptr = win.release();
  effect.setEditor(this);
}

void Vst2WinEditor::request_tempo_refresh(double tempo) {
  _tempo.store(tempo, std::memory_order_relaxed);
  _tempo_pending_flag.store(true, std::memory_order_release);
}

bool Vst2WinEditor::getRect(ERect **rect_ptr_ptr) {
  try {
    int width = 0;
    int height = 0;
    if (_gui.get_host().get_property("can_resize_window") == 0) {
      _gui.get_max_window_size(width, height);
    } else {
      _gui.get_window_size(width, height);
    }
    const auto clip = [](int v) { return static_cast<VstInt16>(std::clamp(v, 0, INT16_MAX)); };
    _rect = ERect{0, 0, clip(height), clip(width)};
    *rect_ptr_ptr = &_rect;
    return true;
  } catch (...) {
    return false;
  }
}

bool Vst2WinEditor::open(void *parent_ptr) {
  try {
    if (_gui.open(parent_ptr) != 0) {
      return false;
    }
    systemWindow = parent_ptr;
    return true;
  } catch (...) {
    // A GUI that failed to open has no window to show.
    systemWindow = nullptr;
    return false;
  }
}

void Vst2WinEditor::close() {
  try {
    _gui.close();
  } catch (...) {
  }
  systemWindow = nullptr;
}

void Vst2WinEditor::idle() {
  try {
    if (_tempo_pending_flag.exchange(false, std::memory_order_acquire)) {
      _gui.set_tempo(static_cast<float>(_tempo.load(std::memory_order_relaxed)));
    }
    _plugin.deliver_gui_bank();
    _win_ptr->idle();
  } catch (...) {
  }
}

} // namespace nudd
