#include "kiv/tessor/model/ParamInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::model {

void ParamInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_val_min);
  stream.write(_val_max);
  stream.write(_name);
  stream.write(_unit);
  stream.write(static_cast<std::uint8_t>(_dir));
  stream.write(_flags);
  stream.write(_validity_flags);
  stream.write(static_cast<std::uint8_t>(_public_range));
  stream.write(static_cast<std::uint8_t>(_domain_val));
  stream.write(static_cast<std::uint8_t>(_domain_time));
  stream.write(static_cast<std::uint8_t>(_type_data));
  stream.write(static_cast<std::uint8_t>(_type_use));
}

int ParamInfo::read(kiv::util::BinaryStreamInput &stream) {
  int ret = stream.read(_val_min);
  ret = ret != 0 ? ret : stream.read(_val_max);
  ret = ret != 0 ? ret : stream.read(_name);
  ret = ret != 0 ? ret : stream.read(_unit);
  ret = ret != 0 ? ret : stream.read_ubyte(_dir);
  ret = ret != 0 ? ret : stream.read(_flags);
  ret = ret != 0 ? ret : stream.read(_validity_flags);
  ret = ret != 0 ? ret : stream.read_ubyte(_public_range);
  ret = ret != 0 ? ret : stream.read_ubyte(_domain_val);
  ret = ret != 0 ? ret : stream.read_ubyte(_domain_time);
  ret = ret != 0 ? ret : stream.read_ubyte(_type_data);
  ret = ret != 0 ? ret : stream.read_ubyte(_type_use);
  return ret;
}

double ParamInfo::pub_2_norm(double x) const {
  return _public_range == kiv::smev::PluginDsp::ParamPublicVal_NATURAL ? (x - _val_min) / (_val_max - _val_min) : x;
}

double ParamInfo::norm_2_pub(double x) const {
  return _public_range == kiv::smev::PluginDsp::ParamPublicVal_NATURAL ? _val_min + x * (_val_max - _val_min) : x;
}

bool ParamInfo::is_continuous() const {
  return _domain_val == kiv::smev::PluginDsp::ParamRange_CONTINUOUS &&
         _domain_time == kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
}

bool ParamInfo::is_automatable() const {
  return _dir == kiv::smev::PluginDsp::ParamDir_STATEFUL || _dir == kiv::smev::PluginDsp::ParamDir_IN;
}

} // namespace kiv::tessor::model
