#pragma once

#include <string>

namespace sperl {

// A node of a pop-up menu tree: a sub-menu, an entry or a separator.
// Invisible nodes are left out when the menu is shown.
class MenuNodeInterface {
public:
  MenuNodeInterface() = default;
  explicit MenuNodeInterface(const char *label_0) : _label(label_0 != nullptr ? label_0 : "") {}
  MenuNodeInterface(const MenuNodeInterface &other) = default;
  MenuNodeInterface &operator=(const MenuNodeInterface &other) = default;
  virtual ~MenuNodeInterface() = default;

  void set_label(const char *label_0) { _label = label_0 != nullptr ? label_0 : ""; }
  const std::string &get_label() const { return _label; }
  void set_visible(bool visible_flag) { _visible_flag = visible_flag; }
  bool is_visible() const { return _visible_flag; }

private:
  std::string _label;
  bool _visible_flag = true;
};

// A separator line; its label, when there is one, is shown inside the line.
class MenuDelimiter : public MenuNodeInterface {
public:
  MenuDelimiter() = default;
  explicit MenuDelimiter(const char *label_0) : MenuNodeInterface(label_0) {}
};

} // namespace sperl
