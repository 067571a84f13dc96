#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/Highlight.h"

#include <vector>

namespace sperl {

// A continuous control with a value in [0, 1]: the knob and the fader.
class PotInterface : public ControlInterface, public virtual HighlightInterface {
public:
  using ControlInterface::ControlInterface;

  virtual void set_graduation_pic(const Picture &pic) = 0;
  virtual void remove_graduation_pic() = 0;
  virtual void set_mask_pic(const Picture &pic) = 0;
  virtual void remove_mask_pic() = 0;
  virtual void set_selection_pic(const Picture &pic) = 0;
  virtual void remove_selection_pic() = 0;
  // Not owned: the list must outlive the pot.
  virtual void set_notch_list(std::vector<double> &notch_list) = 0;
  virtual void remove_notch_list() = 0;
  virtual void set_notch_hardness(double hardness) = 0;
  virtual void set_transparency(float transparency) = 0;
};

} // namespace sperl
