#include "nudd_sperl/GraphRscMixin.h"

#include "sperl/PicDataFactory.h"

#include "kiv/odbg/Log.h"

#include <algorithm>
#include <stdexcept>

namespace nudd {

namespace {

const sperl::Picture &empty_picture() {
  static const sperl::Picture picture;
  return picture;
}

} // namespace

std::map<std::string, std::int32_t> GraphRscMixin::_name_index;

int GraphRscMixin::graph_rsc_load_pic(const GraphRscMixinPicRef *table_ptr, int count) {
  count = std::max(count, 0);
  _pic_data_arr.assign(static_cast<std::size_t>(count), basic::SharedPtr<sperl::PicDataInterface>());
  _pic_arr.assign(static_cast<std::size_t>(count), sperl::Picture());
  for (int i = 0; i < count; ++i) {
    const GraphRscMixinPicRef &row = table_ptr[i];
    sperl::PicDataInterface *data_ptr = sperl::PicDataFactory::get_instance().create(row._name_0);
    if (data_ptr == nullptr) {
      return -1;
    }
    _pic_data_arr[static_cast<std::size_t>(i)] = basic::SharedPtr<sperl::PicDataInterface>(data_ptr);
    sperl::Picture &pic = _pic_arr[static_cast<std::size_t>(i)];
    pic.set_data(*data_ptr);
    pic.set_hot(sperl::Coord2D(row._x, row._y));
    _name_index[row._name_0] = i;
  }
  return 0;
}

int GraphRscMixin::graph_rsc_load_font(const char *const *name_arr, int count) {
  count = std::max(count, 0);
  _font_arr.assign(static_cast<std::size_t>(count), basic::SharedPtr<const sperl::FontInterface>());
  for (int i = 0; i < count; ++i) {
    sperl::FontInterface *font_ptr = sperl::FontFactory::get_instance().create(name_arr[i]);
    if (font_ptr == nullptr) {
      return -1;
    }
    _font_arr[static_cast<std::size_t>(i)] = basic::SharedPtr<const sperl::FontInterface>(font_ptr);
  }
  return 0;
}

const sperl::Picture &GraphRscMixin::get_pic(int index) const {
  if (index < 0 || index >= static_cast<int>(_pic_arr.size())) {
    KIV_LOG_ERR("nudd::GraphRscMixin::get_pic(): No picture %1%.", index);
    return empty_picture();
  }
  return _pic_arr[static_cast<std::size_t>(index)];
}

const sperl::FontInterface &GraphRscMixin::get_font(int index) const {
  if (index < 0 || index >= static_cast<int>(_font_arr.size()) ||
      _font_arr[static_cast<std::size_t>(index)].get() == nullptr) {
    throw std::out_of_range("nudd::GraphRscMixin::get_font() : No such font.");
  }
  return *_font_arr[static_cast<std::size_t>(index)];
}

const sperl::Picture &GraphRscMixin::get_pic(const std::string &name) const {
  const std::int32_t index = get_pic_index(name);
  if (index < 0) {
    KIV_LOG_ERR("nudd::GraphRscMixin::get_pic(): Picture \"%1%\" was never loaded.", name.c_str());
    return empty_picture();
  }
  return get_pic(index);
}

std::int32_t GraphRscMixin::get_pic_index(const std::string &name) const {
  const auto it = _name_index.find(name);
  return it != _name_index.end() ? it->second : -1;
}

} // namespace nudd
