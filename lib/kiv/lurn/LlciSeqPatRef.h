#pragma once

// The client object of one pattern reference: reads its latest version and
// writes it as one committed step, refused (without a log line) while a
// pattern transaction is open.

#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciSeqPatRef : public virtual SeqPatRefInterface, public virtual DocObjectInterface {
public:
  LlciSeqPatRef(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                kiv::mem::TransactionMultiple &trans);
  LlciSeqPatRef(const LlciSeqPatRef &) = delete;
  LlciSeqPatRef &operator=(const LlciSeqPatRef &) = delete;

protected:
  // SeqPatRefInterface
  std::int32_t do_get_pat_ref_id() const override;
  int do_set_timestamp(double timestamp) override;
  double do_get_timestamp() const override;
  int do_set_time_window(bool active_flag, double win_beg, double win_end) override;
  bool do_is_time_window_active() const override;
  double do_get_time_window_start() const override;
  double do_get_time_window_end() const override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

private:
  const SeqPatRefInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
};

} // namespace kiv::lurn
