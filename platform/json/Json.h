#pragma once

// The JSON reader and writer the web-service code uses: elements (null,
// booleans, numbers, strings, arrays, objects), a strict text reader and a
// compact text writer, over nlohmann-json (kept out of this header).

#include <cstddef>
#include <memory>
#include <string>

namespace kiv::json {

class Element {
public:
  enum class Type { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT };

  // A null element.
  Element();
  Element(const Element &other);
  Element(Element &&other) noexcept;
  Element &operator=(const Element &other);
  Element &operator=(Element &&other) noexcept;
  ~Element();

  static Element make_boolean(bool val);
  static Element make_number(double val);
  static Element make_string(const std::string &val);
  static Element make_array();
  static Element make_object();

  // Reads one whole text: anything but white space after the element fails.
  // On failure the output is null and false is returned.
  static bool read(const std::string &text, Element &out);
  // Compact text.
  std::string write() const;

  Type get_type() const;
  bool is_null() const { return get_type() == Type::NUL; }
  bool is_number() const { return get_type() == Type::NUMBER; }
  bool is_array() const { return get_type() == Type::ARRAY; }
  bool is_object() const { return get_type() == Type::OBJECT; }

  // Values of the element's own type; other types give false, 0 or "".
  bool get_boolean() const;
  double get_number() const;
  std::string get_string() const;

  // Elements of an array or members of an object (0 for other types).
  std::size_t size() const;
  // Array element; null when out of range or not an array.
  Element at(std::size_t index) const;
  // Object member; null when absent or not an object.
  Element member(const std::string &name) const;
  bool has_member(const std::string &name) const;
  // Turns a null element into an array or an object first.
  void push_back(const Element &elt);
  void set_member(const std::string &name, const Element &elt);
  // Empties an array or an object, keeping its type; other types become null.
  void clear();

  bool operator==(const Element &other) const;

private:
  struct Impl;
  explicit Element(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> _impl;
};

} // namespace kiv::json
