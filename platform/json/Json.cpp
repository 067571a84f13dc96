#include "json/Json.h"

#include <nlohmann/json.hpp>

namespace kiv::json {

struct Element::Impl {
  nlohmann::json _val;
};

Element::Element() : _impl(std::make_unique<Impl>()) {}
Element::Element(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Element::Element(const Element &other) : _impl(std::make_unique<Impl>(*other._impl)) {}
Element::Element(Element &&other) noexcept : _impl(std::move(other._impl)) {}
Element &Element::operator=(const Element &other) {
  if (this != &other) {
    _impl = std::make_unique<Impl>(*other._impl);
  }
  return *this;
}
Element &Element::operator=(Element &&other) noexcept {
  std::swap(_impl, other._impl);
  return *this;
}
Element::~Element() = default;

namespace {

Element::Type type_of(const nlohmann::json &j) {
  switch (j.type()) {
  case nlohmann::json::value_t::boolean:
    return Element::Type::BOOLEAN;
  case nlohmann::json::value_t::number_integer:
  case nlohmann::json::value_t::number_unsigned:
  case nlohmann::json::value_t::number_float:
    return Element::Type::NUMBER;
  case nlohmann::json::value_t::string:
    return Element::Type::STRING;
  case nlohmann::json::value_t::array:
    return Element::Type::ARRAY;
  case nlohmann::json::value_t::object:
    return Element::Type::OBJECT;
  default:
    return Element::Type::NUL;
  }
}

} // namespace

Element Element::make_boolean(bool val) { return Element(std::make_unique<Impl>(Impl{nlohmann::json(val)})); }
Element Element::make_number(double val) { return Element(std::make_unique<Impl>(Impl{nlohmann::json(val)})); }
Element Element::make_string(const std::string &val) {
  return Element(std::make_unique<Impl>(Impl{nlohmann::json(val)}));
}
Element Element::make_array() { return Element(std::make_unique<Impl>(Impl{nlohmann::json::array()})); }
Element Element::make_object() { return Element(std::make_unique<Impl>(Impl{nlohmann::json::object()})); }

bool Element::read(const std::string &text, Element &out) {
  // No exceptions: a refused text gives a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    out = Element();
    return false;
  }
  out._impl->_val = std::move(j);
  return true;
}

std::string Element::write() const {
  // Invalid UTF-8 in strings is replaced rather than raised.
  return _impl->_val.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Element::Type Element::get_type() const { return type_of(_impl->_val); }

bool Element::get_boolean() const { return _impl->_val.is_boolean() ? _impl->_val.get<bool>() : false; }
double Element::get_number() const { return _impl->_val.is_number() ? _impl->_val.get<double>() : 0.0; }
std::string Element::get_string() const {
  return _impl->_val.is_string() ? _impl->_val.get<std::string>() : std::string();
}

std::size_t Element::size() const {
  return (_impl->_val.is_array() || _impl->_val.is_object()) ? _impl->_val.size() : 0;
}

Element Element::at(std::size_t index) const {
  if (!_impl->_val.is_array() || index >= _impl->_val.size()) {
    return Element();
  }
  return Element(std::make_unique<Impl>(Impl{_impl->_val[index]}));
}

Element Element::member(const std::string &name) const {
  if (!_impl->_val.is_object()) {
    return Element();
  }
  const auto it = _impl->_val.find(name);
  return it == _impl->_val.end() ? Element() : Element(std::make_unique<Impl>(Impl{*it}));
}

bool Element::has_member(const std::string &name) const {
  return _impl->_val.is_object() && _impl->_val.contains(name);
}

void Element::push_back(const Element &elt) {
  if (_impl->_val.is_null()) {
    _impl->_val = nlohmann::json::array();
  }
  if (_impl->_val.is_array()) {
    _impl->_val.push_back(elt._impl->_val);
  }
}

void Element::set_member(const std::string &name, const Element &elt) {
  if (_impl->_val.is_null()) {
    _impl->_val = nlohmann::json::object();
  }
  if (_impl->_val.is_object()) {
    _impl->_val[name] = elt._impl->_val;
  }
}

void Element::clear() {
  if (_impl->_val.is_array()) {
    _impl->_val = nlohmann::json::array();
  } else if (_impl->_val.is_object()) {
    _impl->_val = nlohmann::json::object();
  } else {
    _impl->_val = nullptr;
  }
}

bool Element::operator==(const Element &other) const { return _impl->_val == other._impl->_val; }

} // namespace kiv::json
