#include "kiv/zarn/HIDEvent.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

namespace kiv::zarn {

namespace {

const char *type_name(HIDEvent::Type type) {
  switch (type) {
  case HIDEvent::Type_MOUSE_BUTTON_PRESSED:
    return "MOUSE_BUTTON_PRESSED";
  case HIDEvent::Type_MOUSE_BUTTON_RELEASED:
    return "MOUSE_BUTTON_RELEASED";
  case HIDEvent::Type_MOUSE_MOVED:
    return "MOUSE_MOVED";
  case HIDEvent::Type_MOUSE_WHEEL_MOVED:
    return "MOUSE_WHEEL_MOVED";
  case HIDEvent::Type_KEY_PRESSED:
    return "KEY_PRESSED";
  case HIDEvent::Type_KEY_REPEATED:
    return "KEY_REPEATED";
  case HIDEvent::Type_KEY_RELEASED:
    return "KEY_RELEASED";
  case HIDEvent::Type_CHARACTERS_TYPED:
    return "CHARACTERS_TYPED";
  default:
    return nullptr;
  }
}

void read_kept(kiv::util::BinaryStreamInput &in, float &field) {
  float tmp = 0;
  if (in.read(tmp) == 0) {
    field = tmp;
  }
}

} // namespace

void HIDEvent::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(std::uint8_t(_type));
  out.write(std::uint8_t(_button_nbr));
  out.write(std::uint8_t(_click_count));
  out.write(_location._x);
  out.write(_location._y);
  out.write(_delta._x);
  out.write(_delta._y);
  _key.write(out);
  out.write(_str);
}

int HIDEvent::read(kiv::util::BinaryStreamInput &in) {
  std::uint8_t type = 0;
  if (in.read(type) == 0) {
    if (type == 0xFF) {
      _type = Type_NONE;
    } else if (type <= Type_CHARACTERS_TYPED) {
      _type = Type(type);
    } else {
      return kiv::util::Err_INVALID_VALUE;
    }
  }
  std::uint8_t byte = 0;
  if (in.read(byte) == 0) {
    _button_nbr = byte;
  }
  byte = 0;
  if (in.read(byte) == 0) {
    _click_count = byte;
  }
  read_kept(in, _location._x);
  read_kept(in, _location._y);
  read_kept(in, _delta._x);
  read_kept(in, _delta._y);
  _key.read(in);
  return in.read(_str);
}

void HIDEvent::trace() const {
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "HIDEvent:");
  const char *name_0 = type_name(_type);
  if (name_0 == nullptr) {
    return;
  }
  kiv::odbg::LogMgr::use_instance().indent(2);
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1%", name_0);
  if (_type == Type_KEY_PRESSED || _type == Type_KEY_REPEATED || _type == Type_KEY_RELEASED) {
    _key.trace();
  } else if (_type == Type_CHARACTERS_TYPED) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1%", _str.c_str());
  }
  kiv::odbg::LogMgr::use_instance().indent(-2);
}

void HIDEvent::write(kiv::util::BinaryStreamOutputBase &out, const std::vector<HIDEvent> &event_arr) {
  out.write(std::uint32_t(event_arr.size()));
  for (const HIDEvent &event : event_arr) {
    event.write(out);
  }
}

int HIDEvent::read(kiv::util::BinaryStreamInput &in, std::vector<HIDEvent> &event_arr) {
  std::uint32_t count = 0;
  if (const int r = in.read(count); r != 0) {
    return r;
  }
  // A lying count fails here, before the vector grows.
  if (count > in.size() / FIXED_SIZE) {
    return kiv::util::Err_EOS;
  }
  event_arr.reserve(event_arr.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    HIDEvent event;
    if (const int r = event.read(in); r != 0) {
      return r;
    }
    event_arr.push_back(std::move(event));
  }
  return 0;
}

} // namespace kiv::zarn
