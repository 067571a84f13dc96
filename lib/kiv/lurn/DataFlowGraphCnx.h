#pragma once

// One audio connection of the engine flow graph as a versioned data object:
// fixed ends and a type part (the gain) that a write may replace.

#include "kiv/lurn/FlowGraphCnxEnd.h"
#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataFlowGraphCnx : public virtual HandleAttachableInterface,
                         public virtual FlowGraphCnxInterface,
                         public virtual DocObjectInterface {
public:
  DataFlowGraphCnx(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                   const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src, const FlowGraphCnxEnd &dest);
  DataFlowGraphCnx(const DataFlowGraphCnx &other);
  DataFlowGraphCnx &operator=(const DataFlowGraphCnx &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // FlowGraphCnxInterface
  const FlowGraphCnxEnd &do_get_src_end() const override;
  const FlowGraphCnxEnd &do_get_dest_end() const override;
  FlowGraphCnxTypeInterface::Type do_get_type() const override;
  int do_set_spec_part(const FlowGraphCnxTypeInterface &spec) override;
  const FlowGraphCnxTypeInterface &do_get_spec_part() const override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  FlowGraphCnxEnd _src;
  FlowGraphCnxEnd _dest;
  kiv::mem::SharedPtr<FlowGraphCnxTypeInterface> _spec_part_sptr;
};

} // namespace kiv::lurn
