#pragma once

#include "kiv/smev/ParamScope.h"

namespace kiv::gesk {

// What ParamChunk asks of the holder of parameter values: to walk its ports
// (scope and element) and their (index, value) pairs when saving, and to take
// values back one by one when loading.
class ParamSerializerCbInterface {
public:
  virtual ~ParamSerializerCbInterface() = default;

  void param_save_port_start() { do_param_save_port_start(); }
  bool param_save_port_has_more_elt() const { return do_param_save_port_has_more_elt(); }
  void param_save_port_iterate() { do_param_save_port_iterate(); }
  void param_save_port_get_details(kiv::smev::ParamScope &scope, int &elt) {
    do_param_save_port_get_details(scope, elt);
  }
  void param_save_elt_start() { do_param_save_elt_start(); }
  bool param_save_elt_has_more_elt() const { return do_param_save_elt_has_more_elt(); }
  void param_save_elt_iterate() { do_param_save_elt_iterate(); }
  void param_save_elt_get_details(int &index, double &val) { do_param_save_elt_get_details(index, val); }
  void param_load_begin() { do_param_load_begin(); }
  // False when the value was not taken.
  bool param_load_set(kiv::smev::ParamScope scope, int elt, int index, double val) {
    return do_param_load_set(scope, elt, index, val);
  }
  void param_load_end() { do_param_load_end(); }

protected:
  virtual void do_param_save_port_start() = 0;
  virtual bool do_param_save_port_has_more_elt() const = 0;
  virtual void do_param_save_port_iterate() = 0;
  virtual void do_param_save_port_get_details(kiv::smev::ParamScope &scope, int &elt) = 0;
  virtual void do_param_save_elt_start() = 0;
  virtual bool do_param_save_elt_has_more_elt() const = 0;
  virtual void do_param_save_elt_iterate() = 0;
  virtual void do_param_save_elt_get_details(int &index, double &val) = 0;
  virtual void do_param_load_begin() = 0;
  virtual bool do_param_load_set(kiv::smev::ParamScope scope, int elt, int index, double val) = 0;
  virtual void do_param_load_end() = 0;
};

} // namespace kiv::gesk
