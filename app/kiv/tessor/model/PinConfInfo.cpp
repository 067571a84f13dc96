#include "kiv/tessor/model/PinConfInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::model {

namespace {

void write_counts(kiv::util::BinaryStreamOutputBase &stream, const PinConfInfo::ChnCntArr &counts) {
  stream.write(static_cast<std::uint32_t>(counts.size()));
  for (const std::int64_t count : counts) {
    stream.write(count);
  }
}

} // namespace

void PinConfInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  write_counts(stream, _in);
  write_counts(stream, _out);
  stream.write(_nbr_data_pin_in);
  stream.write(_nbr_data_pin_out);
}

int PinConfInfo::read(kiv::util::BinaryStreamInput &stream) {
  int ret = stream.read(_in);
  ret = ret != 0 ? ret : stream.read(_out);
  ret = ret != 0 ? ret : stream.read(_nbr_data_pin_in);
  ret = ret != 0 ? ret : stream.read(_nbr_data_pin_out);
  return ret;
}

} // namespace kiv::tessor::model
