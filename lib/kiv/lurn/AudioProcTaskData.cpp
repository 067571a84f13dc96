#include "kiv/lurn/AudioProcTaskData.h"

namespace kiv::lurn {

void AudioProcTaskData::init(AudioProcSupport &proc_sup, DataCore *data_core_ptr, int dev_index, long nbr_spl) {
  _proc_sup_ptr = &proc_sup;
  _data_core_ptr = data_core_ptr;
  _dev_index = dev_index;
  _nbr_spl = nbr_spl;
}

} // namespace kiv::lurn
