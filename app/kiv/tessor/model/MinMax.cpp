#include "kiv/tessor/model/MinMax.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::model {

void MinMax::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_min);
  stream.write(_max);
}

int MinMax::read(kiv::util::BinaryStreamInput &stream) {
  std::int8_t mn = 0;
  std::int8_t mx = 0;
  int ret = stream.read(mn);
  if (ret == 0) {
    ret = stream.read(mx);
  }
  if (ret == 0) {
    _min = mn;
    _max = mx;
  }
  return ret;
}

} // namespace kiv::tessor::model
