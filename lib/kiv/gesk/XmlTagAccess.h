#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gesk {

// A cursor over a TinyXML tree. Paths are element names separated by "/",
// always relative to the current node (empty names are dropped, ".." is the
// parent); in the attribute operations the last name is the attribute's.
// Failures are results (false) or no effect; nothing throws or logs. A
// cursor built on a constant node never creates or changes anything.
class XmlTagAccess {
public:
  explicit XmlTagAccess(TiXmlNode &node);
  explicit XmlTagAccess(const TiXmlNode &node);
  virtual ~XmlTagAccess() = default;

  void go_to(TiXmlNode &node);
  TiXmlNode &use_node() const;

  // On failure the current node stays. create_flag adds missing elements.
  bool go_to(const std::string &path, bool create_flag);
  // As go_to, but the last element is always a new child, appended last.
  bool add_child_node_and_go_to(const std::string &path);

  void push_state();
  // The caller pairs it with push_state; an empty stack changes nothing.
  void pop_state();

  // Child elements of the current node named name (all when name is empty
  // or null), in document order.
  void list_elt(std::vector<TiXmlNode *> &list, const char *name) const;
  // Attribute names of the current node (none when it is not an element).
  void list_attrib(std::vector<std::string> &list) const;

  bool get_val(const std::string &path, std::string &val) const;
  // Decimal digits only count; false when there are none.
  bool get_val(const std::string &path, std::int64_t &val) const;
  // strtod: text after the number is ignored; false when nothing converts.
  bool get_val(const std::string &path, double &val) const;
  // Creates the missing elements of the path, then sets the attribute.
  void set_val(const std::string &path, const std::string &val);
  void set_val(const std::string &path, std::int64_t val);
  // A value that cannot be printed (not finite) is not stored.
  void set_val(const std::string &path, double val);

private:
  enum CrMode {
    CrMode_NEVER = 0,   // only existing nodes are followed
    CrMode_N_EXIST = 1, // a missing element is created
    CrMode_ALWAYS = 2   // as 1, and the last element is always created anew
  };

  TiXmlNode *go_to(const std::vector<std::string> &path, CrMode mode) const;
  bool go_to_attribute(TiXmlElement *&elt, std::string &attr_name, const std::string &path, bool create_flag) const;
  static std::vector<std::string> split_path(const std::string &path);
  static void remove_empty_elt(std::vector<std::string> &list);
  // Stores an already printed value.
  void set_printed(const std::string &path, const char *txt_0);

  TiXmlNode *_node_ptr;
  std::vector<TiXmlNode *> _state_stack;
  bool _write_flag;
};

} // namespace kiv::gesk
