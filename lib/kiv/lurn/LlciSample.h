#pragma once

// The client object of one sample: reads its latest version and replaces
// its file as one committed step, refused while a pattern transaction is
// open.

#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/SampleInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciSample : public virtual SampleInterface, public virtual DocObjectInterface {
public:
  LlciSample(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
             kiv::mem::TransactionMultiple &trans);
  LlciSample(const LlciSample &) = delete;
  LlciSample &operator=(const LlciSample &) = delete;

protected:
  // SampleInterface
  std::int32_t do_get_cache_id() const override;
  std::int64_t do_get_param_id() const override;
  int do_replace_file(std::int32_t cache_id) override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

private:
  const SampleInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
};

} // namespace kiv::lurn
