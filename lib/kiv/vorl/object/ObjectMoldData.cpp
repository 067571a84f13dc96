#include "kiv/vorl/object/ObjectMoldData.h"

namespace kiv::vorl {

void ObjectMoldData::add_value(const std::string &path, int type, std::int64_t val) {
  Value v;
  v._type = type;
  v._i64 = val;
  _value_map[path] = std::move(v);
}

void ObjectMoldData::add_value(const std::string &path, int type, double val) {
  Value v;
  v._type = type;
  v._f64 = val;
  _value_map[path] = std::move(v);
}

void ObjectMoldData::add_value(const std::string &path, int type, const Bytes &val) {
  Value v;
  v._type = type;
  v._bytes = val;
  _value_map[path] = std::move(v);
}

const ObjectMoldData::Value *ObjectMoldData::find_value(const std::string &path) const {
  auto it = _value_map.find(path);
  return it == _value_map.end() ? nullptr : &it->second;
}

} // namespace kiv::vorl
