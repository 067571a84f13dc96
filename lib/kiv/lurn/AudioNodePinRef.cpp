#include "kiv/lurn/AudioNodePinRef.h"

namespace kiv::lurn {

void AudioNodePinRef::set_ref(int node, int pin) { set_ref(node, pin, -1); }

void AudioNodePinRef::set_ref(int node, int pin, int cnx) {
  _node = node;
  _pin = pin;
  _cnx = cnx;
}

} // namespace kiv::lurn
