#include "sperl/Highlight.h"

#include <algorithm>

namespace sperl {

HighlightMixin::HighlightMixin() {
  for (Channel &chn : _chn_arr) {
    chn._pic_arr.resize(1);
  }
}

int HighlightMixin::clamp_channel(int channel) { return std::clamp(channel, 0, NBR_CHANNELS - 1); }

int HighlightMixin::clamp_index(const Channel &chn, int index) {
  return std::clamp(index, 0, static_cast<int>(chn._pic_arr.size()) - 1);
}

void HighlightMixin::do_set_nbr_highlight_pic(int channel, int n) {
  // One entry at least, so a picture can always be handed out.
  if (valid(channel)) {
    _chn_arr[channel]._pic_arr.resize(static_cast<std::size_t>(std::max(n, 1)));
  }
}

int HighlightMixin::do_get_nbr_highlight_pic(int channel) const {
  return valid(channel) ? static_cast<int>(_chn_arr[channel]._pic_arr.size()) : 0;
}

void HighlightMixin::do_set_highlight_pic(int channel, const Picture &pic, int index) {
  if (!valid(channel)) {
    return;
  }
  Channel &chn = _chn_arr[channel];
  if (index < 0 || index >= static_cast<int>(chn._pic_arr.size())) {
    return;
  }
  chn._pic_arr[static_cast<std::size_t>(index)] = pic;
  _presence_mask |= 1u << channel;
}

void HighlightMixin::do_remove_highlight_pic(int channel) {
  if (!valid(channel)) {
    return;
  }
  _presence_mask &= ~(1u << channel);
  for (Picture &pic : _chn_arr[channel]._pic_arr) {
    pic = Picture();
  }
}

bool HighlightMixin::do_has_highlight_pic(int channel) const {
  return valid(channel) && (_presence_mask & (1u << channel)) != 0;
}

const Picture &HighlightMixin::do_use_highlight_pic(int channel, int index) const {
  const Channel &chn = _chn_arr[clamp_channel(channel)];
  return chn._pic_arr[static_cast<std::size_t>(clamp_index(chn, index))];
}

Picture &HighlightMixin::do_use_highlight_pic(int channel, int index) {
  Channel &chn = _chn_arr[clamp_channel(channel)];
  return chn._pic_arr[static_cast<std::size_t>(clamp_index(chn, index))];
}

void HighlightMixin::do_set_highlight_mapping(int channel, MappingFnc fnc) {
  if (valid(channel)) {
    _chn_arr[channel]._mapping = fnc;
  }
}

double HighlightMixin::do_map_highlight_val(int channel, double val) const {
  if (valid(channel) && _chn_arr[channel]._mapping != nullptr) {
    return _chn_arr[channel]._mapping(val);
  }
  return val;
}

} // namespace sperl
