#include "kiv/gesk/DescParam.h"

#include "kiv/smev/Err.h"

#include <cstdint>

namespace kiv::gesk {

void DescParam::set_range(double min, double max) {
  _val_min = min;
  _val_max = max;
}

void DescParam::clear() { *this = DescParam(); }

void DescParam::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(_val_min);
  out.write(_val_max);
  out.write(_name);
  out.write(_unit);
  out.write(static_cast<std::int32_t>(_dir));
  out.write(static_cast<std::int32_t>(_flags));
  out.write(static_cast<std::int32_t>(_validity_flags));
  out.write(static_cast<std::int32_t>(_public_range));
  out.write(static_cast<std::int32_t>(_domain_val));
  out.write(static_cast<std::int32_t>(_domain_time));
  out.write(static_cast<std::int32_t>(_type_data));
  out.write(static_cast<std::int32_t>(_type_use));
}

int DescParam::read(kiv::util::BinaryStreamInput &in) {
  clear();
  const bool ok_flag = in.read(_val_min, "DescParam: Error while reading _val_min") == 0 &&
                       in.read(_val_max, "DescParam: Error while reading _val_max") == 0 &&
                       in.read(_name, "DescParam: Error while reading _name") == 0 &&
                       in.read(_unit, "DescParam: Error while reading _unit") == 0 &&
                       in.read_int32(_dir, "DescParam: Error while reading _dir") == 0 &&
                       in.read_int32(_flags, "DescParam: Error while reading _flags") == 0 &&
                       in.read_int32(_validity_flags, "DescParam: Error while reading _validity_flags") == 0 &&
                       in.read_int32(_public_range, "DescParam: Error while reading _public_range") == 0 &&
                       in.read_int32(_domain_val, "DescParam: Error while reading _domain_val") == 0 &&
                       in.read_int32(_domain_time, "DescParam: Error while reading _domain_time") == 0 &&
                       in.read_int32(_type_data, "DescParam: Error while reading _type_data") == 0 &&
                       in.read_int32(_type_use, "DescParam: Error while reading _type_use") == 0;
  return ok_flag ? 0 : kiv::smev::Err_DATA_CORRUPTED;
}

} // namespace kiv::gesk
