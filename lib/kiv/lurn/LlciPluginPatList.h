#pragma once

// The client object of a plug-in's pattern list: a client object per
// pattern, patterns added or removed as one committed step each, refused
// while a pattern transaction is open.

#include "kiv/lurn/LlciPattern.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciPluginPatList : public virtual PluginPatListInterface, public virtual DocObjectInterface {
public:
  LlciPluginPatList(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                    kiv::mem::TransactionMultiple &trans);
  LlciPluginPatList(const LlciPluginPatList &) = delete;
  LlciPluginPatList &operator=(const LlciPluginPatList &) = delete;

protected:
  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PluginPatListInterface
  int do_add_pattern(std::int32_t &id) override;
  int do_remove_pattern(std::int32_t id) override;
  int do_get_nbr_patterns() const override;
  std::int32_t do_get_pattern_id(int index) const override;
  const PatternInterface &do_use_pattern(std::int32_t id) const override;
  PatternInterface &do_use_pattern(std::int32_t id) override;

private:
  using Tools = LlciSubTools<LlciPattern>;

  const PluginPatListInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciPattern> make_pattern_client(std::int32_t pat_id) const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  Tools::EltList _pattern_list;
  Tools::IdMap _id_map;
};

} // namespace kiv::lurn
