#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/FlowGraphCnxEnd.h"
#include "kiv/lurn/FlowGraphCnxTypeInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

// One connection: fixed ends, a type part that may change.
class FlowGraphCnxInterface : public virtual DocObjectInterface {
public:
  const FlowGraphCnxEnd &get_src_end() const { return do_get_src_end(); }
  const FlowGraphCnxEnd &get_dest_end() const { return do_get_dest_end(); }
  FlowGraphCnxTypeInterface::Type get_type() const { return do_get_type(); }
  int set_spec_part(const FlowGraphCnxTypeInterface &spec) { return do_set_spec_part(spec); }
  const FlowGraphCnxTypeInterface &get_spec_part() const { return do_get_spec_part(); }

protected:
  virtual const FlowGraphCnxEnd &do_get_src_end() const = 0;
  virtual const FlowGraphCnxEnd &do_get_dest_end() const = 0;
  virtual FlowGraphCnxTypeInterface::Type do_get_type() const = 0;
  virtual int do_set_spec_part(const FlowGraphCnxTypeInterface &spec) = 0;
  virtual const FlowGraphCnxTypeInterface &do_get_spec_part() const = 0;
};

} // namespace kiv::lurn
