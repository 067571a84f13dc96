#include "kiv/gesk/ParamSerializer.h"

#include "kiv/gesk/ParamValList.h"

namespace kiv::gesk {

ParamSerializer::ParamSerializer() : _it_port(_port_map.end()) {
  _param_chunk.set_param_provider(*this);
}

void ParamSerializer::add_port(ParamValList &list, kiv::smev::ParamScope scope, int elt) {
  _port_map[KeyScopeElt{scope, elt}]._val_list_ptr = &list;
}

void ParamSerializer::remove_ports() {
  _port_map.clear();
  _it_port = _port_map.end();
  _val_list_ptr = nullptr;
}

void ParamSerializer::do_param_save_port_start() {
  _it_port = _port_map.begin();
}

bool ParamSerializer::do_param_save_port_has_more_elt() const {
  return _it_port != _port_map.end();
}

void ParamSerializer::do_param_save_port_iterate() {
  ++_it_port;
}

void ParamSerializer::do_param_save_port_get_details(kiv::smev::ParamScope &scope, int &elt) {
  scope = _it_port->first._scope;
  elt = _it_port->first._elt;
}

void ParamSerializer::do_param_save_elt_start() {
  _val_list_ptr = _it_port->second._val_list_ptr;
  _cur_nbr_param = _val_list_ptr->get_nbr_param();
  _cur_index = 0;
  skip_holes();
}

bool ParamSerializer::do_param_save_elt_has_more_elt() const {
  return _cur_index < _cur_nbr_param;
}

void ParamSerializer::do_param_save_elt_iterate() {
  ++_cur_index;
  skip_holes();
}

void ParamSerializer::do_param_save_elt_get_details(int &index, double &val) {
  index = _cur_index;
  val = _val_list_ptr->use_param(_cur_index).get_target_val();
}

void ParamSerializer::skip_holes() {
  while (_cur_index < _cur_nbr_param && !_val_list_ptr->is_param_set(_cur_index)) {
    ++_cur_index;
  }
}

bool ParamSerializer::do_param_load_set(kiv::smev::ParamScope scope, int elt, int index, double val) {
  const auto it = _port_map.find(KeyScopeElt{scope, elt});
  if (it == _port_map.end()) {
    return false;
  }
  ParamValList &list = *it->second._val_list_ptr;
  if (!list.is_param_set(index)) {
    return false;
  }
  ParamValMgr &mgr = list.use_param(index);
  if (!mgr.check_val(val)) {
    return false;
  }
  mgr.set_val(val);
  return true;
}

} // namespace kiv::gesk
