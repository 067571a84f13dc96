#pragma once

namespace kiv::lurn {

class LatCnx;
class LatNode;

// Nodes and connections of a latency graph, by index.
class LatGraphAccessInterface {
public:
  virtual ~LatGraphAccessInterface() = default;

  int get_nbr_nodes() const { return do_get_nbr_nodes(); }
  const LatNode &use_node(int index) const { return do_use_node(index); }
  LatNode &use_node(int index) { return do_use_node(index); }
  int get_nbr_cnx() const { return do_get_nbr_cnx(); }
  const LatCnx &use_cnx(int index) const { return do_use_cnx(index); }
  LatCnx &use_cnx(int index) { return do_use_cnx(index); }

protected:
  virtual int do_get_nbr_nodes() const = 0;
  virtual const LatNode &do_use_node(int index) const = 0;
  virtual LatNode &do_use_node(int index) = 0;
  virtual int do_get_nbr_cnx() const = 0;
  virtual const LatCnx &do_use_cnx(int index) const = 0;
  virtual LatCnx &do_use_cnx(int index) = 0;
};

} // namespace kiv::lurn
