#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/Picture.h"

#include <vector>

namespace sperl {

// A control made of stacked pictures, each with its opacity, drawn in
// order. A press raises custom event 0 with the click.
class PicLayer : public ControlInterface {
public:
  class PicLayerData {
  public:
    float _alpha = 1.f;
    Picture _pic;
  };

  using ControlInterface::ControlInterface;

  // Alpha clamped to [0, 1]; NaN reads 0. Index arguments outside the list
  // change nothing.
  void add_pic(const Picture &pic, float alpha);
  void remove_pic(int index);
  const Picture &use_pic(int index) const { return _layer_arr[static_cast<std::size_t>(index)]._pic; }
  int get_nbr_pic() const { return static_cast<int>(_layer_arr.size()); }
  void set_alpha(int index, float alpha);
  float get_alpha(int index) const;
  // Alpha 1 for that layer, 0 for the others; then the whole control is
  // invalidated.
  void set_single_pic(int index);

protected:
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;

private:
  static float clamp_alpha(float alpha);

  std::vector<PicLayerData> _layer_arr;
};

} // namespace sperl
