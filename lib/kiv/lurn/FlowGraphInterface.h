#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/FlowGraphCnxEnd.h"
#include "kiv/lurn/FlowGraphCnxTypeInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class FlowGraphCnxInterface;

// The audio connections between the plug-ins of the document.
class FlowGraphInterface : public virtual DocObjectInterface {
public:
  int add_cnx(std::int32_t &id, const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src, const FlowGraphCnxEnd &dest) {
    id = IdGen::get_invalid_id();
    return do_add_cnx(id, type, src, dest);
  }
  int remove_cnx(std::int32_t id) { return do_remove_cnx(id); }
  int get_nbr_cnx() const { return do_get_nbr_cnx(); }
  std::int32_t get_cnx_id(int index) const { return do_get_cnx_id(index); }
  const FlowGraphCnxInterface &use_cnx(std::int32_t id) const { return do_use_cnx(id); }
  FlowGraphCnxInterface &use_cnx(std::int32_t id) { return do_use_cnx(id); }

protected:
  virtual int do_add_cnx(std::int32_t &id, const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src, const FlowGraphCnxEnd &dest) = 0;
  virtual int do_remove_cnx(std::int32_t id) = 0;
  virtual int do_get_nbr_cnx() const = 0;
  virtual std::int32_t do_get_cnx_id(int index) const = 0;
  virtual const FlowGraphCnxInterface &do_use_cnx(std::int32_t id) const = 0;
  virtual FlowGraphCnxInterface &do_use_cnx(std::int32_t id) = 0;
};

} // namespace kiv::lurn
