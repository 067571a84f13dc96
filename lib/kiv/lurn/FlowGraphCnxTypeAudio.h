#pragma once

#include "kiv/lurn/FlowGraphCnxTypeInterface.h"

namespace kiv::lurn {

// An audio connection and its gain (1 leaves the signal unchanged).
class FlowGraphCnxTypeAudio : public FlowGraphCnxTypeInterface {
public:
  FlowGraphCnxTypeAudio() = default;
  FlowGraphCnxTypeAudio(const FlowGraphCnxTypeAudio &other) = default;
  FlowGraphCnxTypeAudio &operator=(const FlowGraphCnxTypeAudio &other) = default;

  void set_gain(float gain) { _gain = gain; }
  float get_gain() const { return _gain; }

protected:
  Type do_get_type() const override { return Type_AUDIO; }
  FlowGraphCnxTypeInterface *do_clone() const override { return new FlowGraphCnxTypeAudio(*this); }

private:
  float _gain = 1.0f;
};

} // namespace kiv::lurn
