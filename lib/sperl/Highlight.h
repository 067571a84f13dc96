#pragma once

#include "sperl/Picture.h"

#include <vector>

namespace sperl {

// A control's highlight layer: four channels (0 to 3), each a list of
// pictures, a presence bit and an optional value mapping.
class HighlightInterface {
public:
  using MappingFnc = double (*)(double);
  static constexpr int NBR_CHANNELS = 4;

  virtual ~HighlightInterface() = default;

  void set_nbr_highlight_pic(int channel, int n) { do_set_nbr_highlight_pic(channel, n); }
  int get_nbr_highlight_pic(int channel) const { return do_get_nbr_highlight_pic(channel); }
  void set_highlight_pic(int channel, const Picture &pic, int index) { do_set_highlight_pic(channel, pic, index); }
  void remove_highlight_pic(int channel) { do_remove_highlight_pic(channel); }
  bool has_highlight_pic(int channel) const { return do_has_highlight_pic(channel); }
  const Picture &use_highlight_pic(int channel, int index) const { return do_use_highlight_pic(channel, index); }
  Picture &use_highlight_pic(int channel, int index) { return do_use_highlight_pic(channel, index); }
  void set_highlight_mapping(int channel, MappingFnc fnc) { do_set_highlight_mapping(channel, fnc); }
  double map_highlight_val(int channel, double val) const { return do_map_highlight_val(channel, val); }

protected:
  virtual void do_set_nbr_highlight_pic(int channel, int n) = 0;
  virtual int do_get_nbr_highlight_pic(int channel) const = 0;
  virtual void do_set_highlight_pic(int channel, const Picture &pic, int index) = 0;
  virtual void do_remove_highlight_pic(int channel) = 0;
  virtual bool do_has_highlight_pic(int channel) const = 0;
  virtual const Picture &do_use_highlight_pic(int channel, int index) const = 0;
  virtual Picture &do_use_highlight_pic(int channel, int index) = 0;
  virtual void do_set_highlight_mapping(int channel, MappingFnc fnc) = 0;
  virtual double do_map_highlight_val(int channel, double val) const = 0;
};

// Channel and picture indices are clamped to what exists, so a bad index
// reads a real (possibly empty) picture; a channel outside 0..3 changes
// nothing.
class HighlightMixin : public virtual HighlightInterface {
public:
  HighlightMixin();

protected:
  void do_set_nbr_highlight_pic(int channel, int n) override;
  int do_get_nbr_highlight_pic(int channel) const override;
  void do_set_highlight_pic(int channel, const Picture &pic, int index) override;
  void do_remove_highlight_pic(int channel) override;
  bool do_has_highlight_pic(int channel) const override;
  const Picture &do_use_highlight_pic(int channel, int index) const override;
  Picture &do_use_highlight_pic(int channel, int index) override;
  void do_set_highlight_mapping(int channel, MappingFnc fnc) override;
  double do_map_highlight_val(int channel, double val) const override;

private:
  struct Channel {
    std::vector<Picture> _pic_arr;
    MappingFnc _mapping = nullptr;
  };

  static bool valid(int channel) { return channel >= 0 && channel < NBR_CHANNELS; }
  static int clamp_channel(int channel);
  static int clamp_index(const Channel &chn, int index);

  Channel _chn_arr[NBR_CHANNELS];
  unsigned _presence_mask = 0;
};

} // namespace sperl
