#pragma once

#include <cstdint>
#include <vector>

namespace basic {

// A set of element indices 0..n-1, one bit each (least significant first),
// with an iteration cursor:
//   s.start(); while (s.end()) { use(s.get_cur_pos()); s.next(); }
// Indices must lie within the element count; they are not checked.
class Subset {
public:
  Subset() = default;
  virtual ~Subset() = default;
  Subset(const Subset &) = default;
  Subset &operator=(const Subset &) = default;

  // Sets the count and clears every element.
  void set_nbr_elt(std::int32_t n);
  std::int32_t get_nbr_elt() const { return _nbr_elt; }
  std::int32_t get_cur_pos() const { return _cur_pos; }

  void activate_elt(std::int32_t index);
  void deactivate_elt(std::int32_t index);
  void set_elt(std::int32_t index, bool flag);
  bool is_active(std::int32_t index) const;

  void activate_range(std::int32_t first, std::int32_t count) { set_range(first, count, true); }
  void deactivate_range(std::int32_t first, std::int32_t count) { set_range(first, count, false); }
  void set_range(std::int32_t first, std::int32_t count, bool flag);

  void activate_all() { set_all(true); }
  void deactivate_all() { set_all(false); }
  void set_all(bool flag);

  static void calculate_group_and_pos(std::int32_t index, std::int32_t &group, std::int32_t &pos);

  void start();
  void next();
  // True while the cursor stands on an element.
  bool end() const { return _cur_pos >= 0; }

private:
  // The lowest active element from index on, or -1.
  std::int32_t find_from(std::int32_t index) const;

  std::vector<std::uint8_t> _bits;
  std::int32_t _nbr_elt = 0;
  std::int32_t _cur_pos = -1;
};

} // namespace basic
