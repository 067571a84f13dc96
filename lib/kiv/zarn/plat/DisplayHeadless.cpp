#include "kiv/zarn/plat/DisplayHeadless.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace kiv::zarn::plat {

DisplayHeadless::DisplayHeadless() { _event_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

DisplayHeadless::~DisplayHeadless() {
  if (_event_fd >= 0) {
    ::close(_event_fd);
  }
}

DisplayHeadless *DisplayHeadless::use_installed() {
  if (Display::get_installed() == nullptr) {
    Display::install(std::make_unique<DisplayHeadless>());
  }
  return dynamic_cast<DisplayHeadless *>(Display::get_installed());
}

void DisplayHeadless::press(WindowId window_id, const KeyInput &input) {
  post_key(window_id, input._vk, input, true, nullptr, 0);
  wake();
}

void DisplayHeadless::release(WindowId window_id, const KeyInput &input) {
  post_key(window_id, input._vk, input, false, nullptr, 0);
  wake();
}

void DisplayHeadless::set_foreign_clipboard(std::optional<std::string> text) {
  _foreign_text = std::move(text);
  _owned_text.reset();
}

WindowId DisplayHeadless::do_create_window(const std::string & /*title*/, int /*width*/, int /*height*/) {
  return _next_id++;
}

void DisplayHeadless::do_destroy_window(WindowId window_id) {
  if (_focus_id == window_id) {
    _focus_id = 0;
  }
}

int DisplayHeadless::do_create_clipboard_window() {
  _clipboard_window_flag = true;
  ++_nbr_clipboard_windows_made;
  return 0;
}

void DisplayHeadless::do_set_clipboard_text(const std::string *text_ptr) {
  if (!_clipboard_window_flag) {
    return;
  }
  _foreign_text.reset();
  if (text_ptr != nullptr) {
    _owned_text = *text_ptr;
  } else {
    _owned_text.reset();
  }
}

bool DisplayHeadless::do_get_clipboard_text(std::string &text) {
  if (!_clipboard_window_flag) {
    return false;
  }
  const std::optional<std::string> &source = _owned_text ? _owned_text : _foreign_text;
  if (!source || source->size() > MAX_CLIPBOARD_SIZE) {
    return false;
  }
  text = *source;
  return true;
}

void DisplayHeadless::do_pump() {
  std::uint64_t count = 0;
  while (::read(_event_fd, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count))) {
  }
}

void DisplayHeadless::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(_event_fd, &one, sizeof(one));
}

} // namespace kiv::zarn::plat
