#include "kiv/lurn/LatGraphTools.h"

#include "kiv/lurn/LatCnx.h"
#include "kiv/lurn/LatGraphAccessInterface.h"
#include "kiv/lurn/LatNode.h"

#include <cstddef>
#include <vector>

namespace kiv::lurn {

using kiv::dsp::PinDir;

int LatGraphTools::get_next_node(const LatGraphAccessInterface &graph, int node, PinDir dir, int pos) {
  const int cnx = graph.use_node(node).get_cnx(dir, pos);
  // A connection arriving here (IN) leaves from the node at its OUT end.
  return graph.use_cnx(cnx).get_node(invert_dir(dir));
}

void LatGraphTools::reflect_cnx_on_nodes(LatGraphAccessInterface &graph) {
  const int nbr_nodes = graph.get_nbr_nodes();
  const int nbr_cnx = graph.get_nbr_cnx();
  for (int d = 0; d < kiv::dsp::PinDir_NBR_ELT; ++d) {
    const auto dir = static_cast<PinDir>(d);
    std::vector<int> count(static_cast<std::size_t>(nbr_nodes), 0);
    for (int c = 0; c < nbr_cnx; ++c) {
      // Arriving (IN) at the node the connection reaches (its IN end).
      ++count[static_cast<std::size_t>(graph.use_cnx(c).get_node(dir))];
    }
    for (int n = 0; n < nbr_nodes; ++n) {
      graph.use_node(n).set_nbr_cnx(dir, count[static_cast<std::size_t>(n)]);
    }
    for (int c = 0; c < nbr_cnx; ++c) {
      const int n = graph.use_cnx(c).get_node(dir);
      int &left = count[static_cast<std::size_t>(n)];
      --left;
      graph.use_node(n).set_cnx(dir, left, c);
    }
  }
}

} // namespace kiv::lurn
