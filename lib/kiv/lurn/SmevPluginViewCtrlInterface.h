#pragma once

#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/lurn/SmevPluginInterface.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/ParamLocation.h"

namespace kiv::lurn {

// A view controller instance as the engine drives it, from non-real-time
// threads.
class SmevPluginViewCtrlInterface : public virtual SmevPluginInterface, public virtual SmevComponentInterface {
public:
  // main_point: the communication point of the DSP instance to edit.
  int connect(kiv::pibase::BidirComPoint &main_point, const char *main_plugin_id_0) {
    return do_connect(main_point, main_plugin_id_0);
  }
  int open_gui(void *context_ptr, const char *platform_0) { return do_open_gui(context_ptr, platform_0); }
  int close_gui() { return do_close_gui(); }
  int get_gui_size(int &width, int &height) { return do_get_gui_size(width, height); }
  int negotiate_gui_size(int &width, int &height, bool set_flag) {
    return do_negotiate_gui_size(width, height, set_flag);
  }
  int report_param_change(const kiv::smev::ParamLocation &loc, double val) {
    return do_report_param_change(loc, val);
  }

protected:
  virtual int do_connect(kiv::pibase::BidirComPoint &main_point, const char *main_plugin_id_0) = 0;
  virtual int do_open_gui(void *context_ptr, const char *platform_0) = 0;
  virtual int do_close_gui() = 0;
  virtual int do_get_gui_size(int &width, int &height) = 0;
  virtual int do_negotiate_gui_size(int &width, int &height, bool set_flag) = 0;
  virtual int do_report_param_change(const kiv::smev::ParamLocation &loc, double val) = 0;
};

} // namespace kiv::lurn
