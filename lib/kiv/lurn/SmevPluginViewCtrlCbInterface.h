#pragma once

#include "kiv/lurn/SmevComponentCbInterface.h"
#include "kiv/lurn/SmevPluginCbInterface.h"
#include "kiv/smev/ParamLocation.h"
#include "kiv/smev/PluginViewCtrl.h"

namespace kiv::lurn {

// The calls of a view controller's editor to its host; implemented by the
// engine's view-controller object.
class SmevPluginViewCtrlCbInterface : public virtual SmevPluginCbInterface,
                                      public virtual SmevComponentCbInterface {
public:
  int change_gui_size(int width, int height) { return do_change_gui_size(width, height); }
  int edit_param(const kiv::smev::ParamLocation &loc, bool edit_flag) { return do_edit_param(loc, edit_flag); }
  int set_param(const kiv::smev::ParamLocation &loc, double val) { return do_set_param(loc, val); }
  int get_param(const kiv::smev::ParamLocation &loc, double &val) { return do_get_param(loc, val); }
  int request_param_automation(const kiv::smev::ParamLocation &loc,
                               kiv::smev::PluginViewCtrl::ReqParAutoAction action) {
    return do_request_param_automation(loc, action);
  }

protected:
  virtual int do_change_gui_size(int width, int height) = 0;
  virtual int do_edit_param(const kiv::smev::ParamLocation &loc, bool edit_flag) = 0;
  virtual int do_set_param(const kiv::smev::ParamLocation &loc, double val) = 0;
  virtual int do_get_param(const kiv::smev::ParamLocation &loc, double &val) = 0;
  virtual int do_request_param_automation(const kiv::smev::ParamLocation &loc,
                                          kiv::smev::PluginViewCtrl::ReqParAutoAction action) = 0;
};

} // namespace kiv::lurn
