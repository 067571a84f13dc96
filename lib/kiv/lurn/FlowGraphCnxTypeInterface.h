#pragma once

namespace kiv::lurn {

// The type-specific part of a connection, held by copy (clone) by whoever
// stores it.
class FlowGraphCnxTypeInterface {
public:
  enum Type : int {
    Type_AUDIO = 0,
    Type_NBR_ELT = 1,
  };

  virtual ~FlowGraphCnxTypeInterface() = default;

  Type get_type() const { return do_get_type(); }
  // A new heap copy, owned by the caller.
  FlowGraphCnxTypeInterface *clone() const { return do_clone(); }

protected:
  virtual Type do_get_type() const = 0;
  virtual FlowGraphCnxTypeInterface *do_clone() const = 0;
};

} // namespace kiv::lurn
