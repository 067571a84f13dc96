#pragma once

#include "kiv/gesk/DescInterface.h"

#include <map>
#include <string>

namespace kiv::gesk {

class XmlTagAccess;

// Description part 'prop': text properties by name ("vendor_name",
// "product_name", ...), in byte-wise name order.
class DescProperties : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("prop");

  using PropMap = std::map<std::string, std::string>;

  // Inserts or replaces.
  void set_property(std::string name, std::string value);
  bool has_prop(std::string name) const;
  // The value; "" when the property is absent.
  std::string get_prop(std::string name) const;
  // false when absent; else copies whole UTF-8 characters of the value into
  // txt (room max_len + 1 bytes), always terminated, and returns true.
  bool get_prop(std::string name, char *txt, long max_len) const;
  // True when the value is exactly "1".
  bool test_flag(std::string name) const;
  void clear() { _prop_map.clear(); }
  PropMap &use_prop_map() { return _prop_map; }
  const PropMap &use_prop_map() const { return _prop_map; }

  // Reads the "property" children (attributes "name" and "val") of the
  // cursor's node into map. -14491 (logged) on a missing attribute or an
  // empty name; the properties before it stay.
  static int collect_prop(PropMap &map, XmlTagAccess &xml);

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  PropMap _prop_map;
};

} // namespace kiv::gesk
