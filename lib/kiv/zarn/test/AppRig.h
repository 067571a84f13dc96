#pragma once

// What the application tests share: a recorder of application events and
// window messages, and a scope that makes the application ready on the
// calling thread (the GUI thread) and takes it down again.

#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/ApplicationImpl.h"
#include "kiv/zarn/plat/Display.h"

#include <functional>
#include <string>
#include <vector>

namespace kiv::zarn::test {

using Msg = kiv::task::RunLoopGuiImpl::Msg;

// One line per window message and per application event, in order.
class Recorder : public plat::WindowHandler {
public:
  void on_event(Application::Event &event) {
    events.push_back(event);
    lines.push_back("event");
    if (on_event_proc) {
      on_event_proc(event);
    }
  }

  int consume_result = 0; // what the window answers

  std::vector<Application::Event> events;
  std::vector<std::string> lines;
  std::function<void(Application::Event &)> on_event_proc;

protected:
  int do_dispatch(const plat::Message &msg) override {
    lines.push_back("dispatch " + std::to_string(msg._code));
    return consume_result;
  }
};

// The application bound to a recorder, its loop current on this thread.
class AppScope {
public:
  explicit AppScope(Recorder &rec) {
    static const char hinst_tag = 0;
    ApplicationImpl::use_instance().set_hinst(&hinst_tag);
    Application::use_instance().bind<Recorder, &Recorder::on_event>(rec);
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
  }
  ~AppScope() {
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    Application::use_instance().unbind();
  }
  AppScope(const AppScope &) = delete;
  AppScope &operator=(const AppScope &) = delete;
};

// Consumes the key-down and key-up messages of Ctrl+S.
class CtrlSAccelerator : public kiv::task::AcceleratorInterface {
public:
  int nbr_consumed = 0;

protected:
  bool do_translate(const kiv::task::GuiMsg &msg) override {
    if (msg._platform_ptr == nullptr) {
      return false;
    }
    const auto &platform_msg = *static_cast<const plat::Message *>(msg._platform_ptr);
    const bool key_flag = msg._code == Msg::Msg_KEY_DOWN || msg._code == Msg::Msg_KEY_UP;
    if (key_flag && platform_msg._key._command_flag && platform_msg._key._vk == 'S') {
      ++nbr_consumed;
      return true;
    }
    return false;
  }
};

} // namespace kiv::zarn::test
