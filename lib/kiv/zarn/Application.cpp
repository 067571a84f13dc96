#include "kiv/zarn/Application.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/txt/utf8/StrFnc.h"
#include "kiv/zarn/ApplicationImpl.h"

namespace kiv::zarn {

namespace {

// Whatever the conversion produced is kept when it fails part-way.
std::string to_lower(const std::string &text) {
  std::string lower;
  if (kiv::txt::utf8::conv_to_lower_case(lower, text.c_str(), text.size()) != 0) {
    KIV_LOG_ERR("Converting %1% to lower case failed. Ignoring", text.c_str());
  }
  return lower;
}

} // namespace

Application::FileFormat::FileFormat(const std::string &description) : _description(description) {}

bool Application::FileFormat::operator()(const std::string &path) const {
  const std::string name = to_lower(path);
  for (const std::string &ext : _extensions) {
    const std::string suffix = to_lower("." + ext);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

Application &Application::use_instance() {
  static Application instance;
  return instance;
}

void Application::create() {
  use_instance();
  ApplicationImpl::use_instance();
}

Application::Application() { ApplicationImpl::use_instance(); }

void Application::run() { kiv::task::RunLoopGui::use_instance().run(); }

bool Application::request_quit() {
  kiv::task::RunLoopGui::use_instance().stop();
  return true;
}

void Application::set_ui_mode_windowed() { ApplicationImpl::use_instance().set_ui_mode_windowed(); }

void Application::set_ui_mode_immersive() { ApplicationImpl::use_instance().set_ui_mode_immersive(); }

void Application::req_signal(Event &event) {
  if (_delegate.is_set()) {
    _delegate.param_ref_signal(event);
  }
}

void Application::set_pasteboard(const Data &data) {
  ApplicationImpl::use_instance().set_system_pasteboard(data);
  _pasteboard = data;
}

void Application::get_pasteboard(Data &data) {
  ApplicationImpl &impl = ApplicationImpl::use_instance();
  if (impl.is_system_pasteboard_external_available()) {
    impl.get_system_pasteboard(data);
  } else {
    data = _pasteboard;
  }
}

bool Application::is_matching(const std::string &path, const FileFormatList &format_list) const {
  for (const FileFormat &format : format_list) {
    if (format(path)) {
      return true;
    }
  }
  return false;
}

} // namespace kiv::zarn
