#pragma once

// The client object of the sequence: reads its latest version, holds a
// client object per track, and writes outside patterns (every write is one
// committed step, refused while a pattern transaction is open).

#include "kiv/lurn/LlciSeqTrack.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciSequence : public virtual SequenceInterface, public virtual DocObjectInterface {
public:
  LlciSequence(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
               kiv::mem::TransactionMultiple &trans);
  LlciSequence(const LlciSequence &) = delete;
  LlciSequence &operator=(const LlciSequence &) = delete;

protected:
  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SequenceInterface
  int do_add_track(std::int32_t &id, std::int32_t device_id) override;
  int do_remove_track(std::int32_t id) override;
  int do_get_nbr_tracks() const override;
  std::int32_t do_get_track_id(int index) const override;
  const SeqTrackInterface &do_use_track(std::int32_t id) const override;
  SeqTrackInterface &do_use_track(std::int32_t id) override;
  int do_set_track_order(const std::vector<std::int32_t> &track_id_list) override;
  int do_get_track_order(std::vector<std::int32_t> &track_id_list) const override;
  int do_set_tempo_list(const TempoList &tempo_list) override;
  const TempoList &do_get_tempo_list() const override;
  int do_set_time_sig_list(const TimeSigList &time_sig_list) override;
  const TimeSigList &do_get_time_sig_list() const override;

private:
  using Tools = LlciSubTools<LlciSeqTrack>;

  const SequenceInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciSeqTrack> make_track_client(std::int32_t track_id) const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  Tools::EltList _track_list;
  Tools::IdMap _id_map;
};

} // namespace kiv::lurn
