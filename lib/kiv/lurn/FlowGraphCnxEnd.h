#pragma once

#include <cstdint>

namespace kiv::lurn {

// One end of a connection: a plug-in and the index of one of its audio pins
// (an output pin at the source, an input pin at the destination).
class FlowGraphCnxEnd {
public:
  FlowGraphCnxEnd() = default;
  FlowGraphCnxEnd(const FlowGraphCnxEnd &other) = default;
  FlowGraphCnxEnd(std::int32_t ref_id, int pin_index) : _ref_id(ref_id), _pin_index(pin_index) {}
  FlowGraphCnxEnd &operator=(const FlowGraphCnxEnd &other) = default;
  virtual ~FlowGraphCnxEnd() = default;

  void set_location(std::int32_t ref_id, int pin_index) {
    _ref_id = ref_id;
    _pin_index = pin_index;
  }
  std::int32_t get_ref_id() const { return _ref_id; }
  int get_pin_index() const { return _pin_index; }
  bool is_valid() const { return _ref_id > 0 && _pin_index >= 0; }

private:
  std::int32_t _ref_id = -1;
  int _pin_index = -1;
};

inline bool operator==(const FlowGraphCnxEnd &lhs, const FlowGraphCnxEnd &rhs) {
  return lhs.get_ref_id() == rhs.get_ref_id() && lhs.get_pin_index() == rhs.get_pin_index();
}
inline bool operator!=(const FlowGraphCnxEnd &lhs, const FlowGraphCnxEnd &rhs) { return !(lhs == rhs); }

} // namespace kiv::lurn
