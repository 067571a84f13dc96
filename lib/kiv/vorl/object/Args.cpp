#include "kiv/vorl/object/Args.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRefMaster.h"

#include <cstring>

namespace kiv::vorl {

Args Args::_none;

Args::Elem::Elem(Kind kind, std::int64_t val) : _kind(kind) { std::memcpy(_value, &val, sizeof(val)); }

Args::Elem::Elem(Kind kind, double val) : _kind(kind) { std::memcpy(_value, &val, sizeof(val)); }

Args::Elem::Elem(Kind kind, const void *data_ptr, std::uint32_t size) : _kind(kind) {
  if (data_ptr != nullptr && size > 0) {
    const auto *byte_ptr = static_cast<const std::uint8_t *>(data_ptr);
    _data.assign(byte_ptr, byte_ptr + size);
  }
}

std::int64_t Args::Elem::get_int64() const {
  std::int64_t val;
  std::memcpy(&val, _value, sizeof(val));
  return val;
}

double Args::Elem::get_float64() const {
  double val;
  std::memcpy(&val, _value, sizeof(val));
  return val;
}

Args &Args::push(bool val) {
  _elem_arr.emplace_back(Kind_BOOL, static_cast<std::int64_t>(val ? 1 : 0));
  return *this;
}

Args &Args::push(std::int64_t val) {
  _elem_arr.emplace_back(Kind_INT64, val);
  return *this;
}

Args &Args::push(double val) {
  _elem_arr.emplace_back(Kind_FLOAT64, val);
  return *this;
}

Args &Args::push(const std::string &val) {
  return push(val.data(), static_cast<std::uint32_t>(val.size()));
}

Args &Args::push(const std::vector<std::uint8_t> &val) {
  return push(val.data(), static_cast<std::uint32_t>(val.size()));
}

Args &Args::push(const void *data_ptr, std::uint32_t size) {
  _elem_arr.emplace_back(Kind_BYTES, data_ptr, size);
  return *this;
}

Args &Args::push(const Object &object) { return push(object.get_ref()); }

Args &Args::push_cue() { return push_cue(nullptr, 0); }

Args &Args::push_cue(const void *data_ptr, std::uint32_t size) {
  _elem_arr.emplace_back(Kind_CUE, data_ptr, size);
  return *this;
}

const Args::Elem *Args::next(const char *op_name) {
  if (_read_pos >= _elem_arr.size()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Args::pop(): No argument left for %1% after %2%.", op_name,
            static_cast<std::uint64_t>(_elem_arr.size()));
    return nullptr;
  }
  return &_elem_arr[_read_pos++];
}

void Args::pop(Bool &member) {
  if (const Elem *elem = next("Bool")) {
    member.ctor(elem->get_int64() != 0);
  }
}

void Args::pop(Int64 &member) {
  if (const Elem *elem = next("Int64")) {
    member.ctor(elem->get_int64());
  }
}

void Args::pop(Float64 &member) {
  if (const Elem *elem = next("Float64")) {
    member.ctor(elem->get_float64());
  }
}

void Args::pop(Blob &member) {
  if (const Elem *elem = next("Blob")) {
    const std::vector<std::uint8_t> &data = elem->get_data();
    if (!data.empty()) {
      member.ctor(data.data(), static_cast<std::uint32_t>(data.size()));
    }
  }
}

void Args::pop(EnumMaster &member) {
  if (const Elem *elem = next("EnumMaster")) {
    member.ctor(elem->get_int64());
  }
}

void Args::pop(ObjectRefMaster &member) {
  if (const Elem *elem = next("ObjectRefMaster")) {
    member.ctor(elem->get_int64());
  }
}

void Args::pop(Cue &member) {
  if (const Elem *elem = next("Cue")) {
    const std::vector<std::uint8_t> &data = elem->get_data();
    if (data.empty()) {
      member.ctor();
    } else {
      member.ctor(data.data(), static_cast<std::uint32_t>(data.size()));
    }
  }
}

void Args::pop(bool &val) {
  if (const Elem *elem = next("bool")) {
    val = elem->get_int64() != 0;
  }
}

void Args::pop(std::int64_t &val) {
  if (const Elem *elem = next("int64")) {
    val = elem->get_int64();
  }
}

void Args::pop(double &val) {
  if (const Elem *elem = next("double")) {
    val = elem->get_float64();
  }
}

void Args::pop(const std::uint8_t *&data_ptr, std::uint32_t &size) {
  if (const Elem *elem = next("data")) {
    const std::vector<std::uint8_t> &data = elem->get_data();
    data_ptr = data.empty() ? nullptr : data.data();
    size = static_cast<std::uint32_t>(data.size());
  }
}

void Args::pop(std::string &val) {
  if (const Elem *elem = next("string")) {
    const std::vector<std::uint8_t> &data = elem->get_data();
    val.assign(data.begin(), data.end());
  }
}

} // namespace kiv::vorl
