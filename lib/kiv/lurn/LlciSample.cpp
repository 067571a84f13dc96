#include "kiv/lurn/LlciSample.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataSample.h"
#include "kiv/lurn/LlciWrite.h"

namespace kiv::lurn {

LlciSample::LlciSample(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                       kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _handle(handle_sptr), _trans(trans) {}

const SampleInterface &LlciSample::use_latest() const {
  return dynamic_cast<const SampleInterface &>(_handle->use_latest());
}

std::int32_t LlciSample::do_get_id() const { return use_latest().get_id(); }

std::int32_t LlciSample::do_get_cache_id() const { return use_latest().get_cache_id(); }

std::int64_t LlciSample::do_get_param_id() const { return use_latest().get_param_id(); }

int LlciSample::do_replace_file(std::int32_t cache_id) {
  return LlciWrite::write_outside_pattern<DataSample>(
      _llci_core, *_handle, _trans, [cache_id](DataSample &spl) { return spl.replace_file(cache_id); });
}

} // namespace kiv::lurn
