#pragma once

// The client object of one sequence track: reads its latest version, holds
// a client object per pattern reference (in the track's order), and adds or
// removes references as one committed step each, refused while a pattern
// transaction is open.

#include "kiv/lurn/LlciSeqPatRef.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciSeqTrack : public virtual SeqTrackInterface, public virtual DocObjectInterface {
public:
  LlciSeqTrack(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
               kiv::mem::TransactionMultiple &trans);
  LlciSeqTrack(const LlciSeqTrack &) = delete;
  LlciSeqTrack &operator=(const LlciSeqTrack &) = delete;

protected:
  // SeqTrackInterface
  std::int32_t do_get_device_id() const override;
  int do_add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) override;
  int do_remove_pat_ref(std::int32_t id) override;
  int do_get_nbr_pat_refs() const override;
  std::int32_t do_get_pat_ref_id(int index) const override;
  const SeqPatRefInterface &do_use_pat_ref(std::int32_t id) const override;
  SeqPatRefInterface &do_use_pat_ref(std::int32_t id) override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

private:
  using Tools = LlciSubTools<LlciSeqPatRef>;

  const SeqTrackInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciSeqPatRef> make_ref_client(std::int32_t ref_id) const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  Tools::EltList _pat_ref_list;
  Tools::IdMap _id_map;
};

} // namespace kiv::lurn
