#include "kiv/tessor/model/PeakData.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::model {

void PeakData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_min_max_arr.begin(), _min_max_arr.end());
  stream.write(_nbr_chn);
  stream.write(_spl_pos);
  stream.write(_spl_len);
  stream.write(static_cast<std::int32_t>(_comp_level));
}

int PeakData::read(kiv::util::BinaryStreamInput &stream) {
  int ret = stream.read(_min_max_arr);
  if (ret == 0) {
    ret = stream.read(_nbr_chn);
  }
  if (ret == 0) {
    ret = stream.read(_spl_pos);
  }
  if (ret == 0) {
    ret = stream.read(_spl_len);
  }
  if (ret == 0) {
    ret = stream.read_int32(_comp_level);
  }
  return ret;
}

} // namespace kiv::tessor::model
