#pragma once

#include "kiv/gesk/ParamChunk.h"
#include "kiv/gesk/ParamSerializerCbInterface.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>
#include <map>

namespace kiv::gesk {

class ParamValList;

// A port of parameter values: a scope and an element. Ordered by scope, then element.
struct KeyScopeElt {
  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  int _elt = 0;

  bool operator<(const KeyScopeElt &other) const {
    return (_scope != other._scope) ? _scope < other._scope : _elt < other._elt;
  }
};

// Saves and loads the values of parameter value lists, one list per port,
// through a ParamChunk. Saving stores each manager's target value; loading
// sets a value only when its port and index exist and the value lies in the
// manager's range. The lists are not owned.
class ParamSerializer : public ParamSerializerCbInterface {
public:
  ParamSerializer();
  ParamSerializer(const ParamSerializer &) = delete;
  ParamSerializer &operator=(const ParamSerializer &) = delete;

  // Inserts or replaces the port.
  void add_port(ParamValList &list, kiv::smev::ParamScope scope, int elt);
  void remove_ports();

  int save_to_chunk(ParamChunk::StateNode *&head, void *chunk_ptr, std::int64_t max_size) {
    return _param_chunk.save_to_chunk(head, chunk_ptr, max_size);
  }
  int read_from_chunk(const ParamChunk::StateNode *head, bool must_exist_flag) {
    return _param_chunk.read_from_chunk(head, must_exist_flag);
  }

protected:
  void do_param_save_port_start() override;
  bool do_param_save_port_has_more_elt() const override;
  void do_param_save_port_iterate() override;
  void do_param_save_port_get_details(kiv::smev::ParamScope &scope, int &elt) override;
  void do_param_save_elt_start() override;
  bool do_param_save_elt_has_more_elt() const override;
  void do_param_save_elt_iterate() override;
  void do_param_save_elt_get_details(int &index, double &val) override;
  void do_param_load_begin() override {}
  bool do_param_load_set(kiv::smev::ParamScope scope, int elt, int index, double val) override;
  void do_param_load_end() override {}

private:
  struct PortInfo {
    ParamValList *_val_list_ptr = nullptr;
  };
  using PortMap = std::map<KeyScopeElt, PortInfo>;

  // Moves _cur_index on to the next set slot, if any.
  void skip_holes();

  PortMap _port_map;
  ParamChunk _param_chunk;
  PortMap::const_iterator _it_port;
  const ParamValList *_val_list_ptr = nullptr;
  int _cur_nbr_param = 0;
  int _cur_index = 0;
};

} // namespace kiv::gesk
