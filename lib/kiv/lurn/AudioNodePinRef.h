#pragma once

namespace kiv::lurn {

// One reference from a pin of the processing graph to another pin: the node,
// its pin and the connection that links them (-1: none).
class AudioNodePinRef {
public:
  AudioNodePinRef() = default;

  // The connection becomes -1.
  void set_ref(int node, int pin);
  void set_ref(int node, int pin, int cnx);
  void set_cnx(int cnx) { _cnx = cnx; }

  int get_node() const { return _node; }
  int get_pin() const { return _pin; }
  int get_cnx() const { return _cnx; }
  bool has_cnx() const { return _cnx >= 0; }
  // Node and pin both set; the connection is not examined.
  bool is_valid() const { return _node >= 0 && _pin >= 0; }

  bool operator==(const AudioNodePinRef &other) const = default;

private:
  int _node = -1;
  int _pin = -1;
  int _cnx = -1;
};

} // namespace kiv::lurn
