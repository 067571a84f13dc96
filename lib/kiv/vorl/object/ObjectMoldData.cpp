#include "kiv/vorl/object/ObjectMoldData.h"

#include <algorithm>

namespace kiv::vorl {

namespace {

ObjectMoldData::ValueMap::const_iterator lower_bound_of(const ObjectMoldData::ValueMap &map, const std::string &path) {
  return std::lower_bound(map.begin(), map.end(), path,
                          [](const ObjectMoldData::ValueMap::value_type &entry, const std::string &key) {
                            return entry.first < key;
                          });
}

// The entry of path replaced whole, or a new one at its sorted place.
void put(ObjectMoldData::ValueMap &map, const std::string &path, ObjectMoldData::Value &&value) {
  const auto pos = map.begin() + (lower_bound_of(map, path) - map.cbegin());
  if (pos != map.end() && pos->first == path) {
    pos->second = std::move(value);
  } else {
    map.emplace(pos, path, std::move(value));
  }
}

} // namespace

void ObjectMoldData::add_value(const std::string &path, int type, std::int64_t val) {
  Value v;
  v._type = type;
  v._i64 = val;
  put(_value_map, path, std::move(v));
}

void ObjectMoldData::add_value(const std::string &path, int type, double val) {
  Value v;
  v._type = type;
  v._f64 = val;
  put(_value_map, path, std::move(v));
}

void ObjectMoldData::add_value(const std::string &path, int type, const Bytes &val) {
  Value v;
  v._type = type;
  v._bytes = val;
  put(_value_map, path, std::move(v));
}

const ObjectMoldData::Value *ObjectMoldData::find_value(const std::string &path) const {
  const auto it = lower_bound_of(_value_map, path);
  return it != _value_map.end() && it->first == path ? &it->second : nullptr;
}

} // namespace kiv::vorl
