#pragma once

#include "kiv/lurn/BufferedRef.h"
#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/lurn/SmevComponentMixin.h"
#include "kiv/lurn/SmevPluginCommonInterface.h"
#include "kiv/lurn/SmevPluginHelper.h"
#include "kiv/lurn/SmevPluginViewCtrlCbInterface.h"
#include "kiv/lurn/SmevPluginViewCtrlInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginViewCtrl.h"
#include "kiv/util/ObservableSingleMixin.h"

#include <string>

namespace kiv::lurn {

class PluginFactory;
class SmevPluginDsp;

// The engine's proxy for one view controller: the editor of a DSP plug-in
// instance, whose proxy it registers with on CONNECT. Built like the DSP
// proxy; its commands come from non-real-time threads. Destroy it before the
// DSP proxy it edits.
class SmevPluginViewCtrl : public virtual SmevPluginViewCtrlInterface,
                           public SmevComponentMixin,
                           public virtual SmevPluginCommonInterface,
                           public kiv::util::ObservableSingleMixin {
public:
  using State = kiv::smev::PluginViewCtrl::State;

  SmevPluginViewCtrl(const kiv::mem::SharedPtr<PluginFactory> &factory_sptr, const std::string &unique_id);
  ~SmevPluginViewCtrl() override;
  SmevPluginViewCtrl(const SmevPluginViewCtrl &) = delete;
  SmevPluginViewCtrl &operator=(const SmevPluginViewCtrl &) = delete;

  kiv::pibase::BidirComPoint &use_com_point() { return _plugin_interface; }
  BufferedRef<SmevPluginViewCtrlCbInterface> &use_callback_addr() { return _callback_addr; }
  State get_state() const { return _state; }
  std::string get_unique_id() const { return _plugin_helper.use_unique_id(); }
  // The DSP proxy edited, or null.
  SmevPluginDsp *get_main_plug() const { return _main_plug_ptr; }
  // Called by a DSP proxy that goes away while this controller is connected.
  void forget_main_plug(SmevPluginDsp &main_plug);

  static int plugin_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr);

protected:
  int do_init() override;
  int do_restore() override;
  int do_load_state(const StateNode *head_ptr) override;
  int do_save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size, const StateNode *&head_ptr) override;

  // main_point must be the point of a live DSP proxy.
  int do_connect(kiv::pibase::BidirComPoint &main_point, const char *main_plugin_id_0) override;
  int do_open_gui(void *context_ptr, const char *platform_0) override;
  int do_close_gui() override;
  int do_get_gui_size(int &width, int &height) override;
  int do_negotiate_gui_size(int &width, int &height, bool set_flag) override;
  int do_report_param_change(const kiv::smev::ParamLocation &loc, double val) override;

  SmevPluginType do_get_type() const override { return SmevPluginType_VIEWCTRL; }
  const kiv::sys::FileRef &do_get_lib_file_ref() const override;
  kiv::mem::SharedPtr<PluginFactory> do_get_factory() const override { return _plugin_factory_sptr; }
  kiv::pibase::BidirComPoint &do_use_plugin_interface() override { return _plugin_interface; }
  const kiv::pibase::BidirComPoint &do_use_plugin_interface() const override { return _plugin_interface; }

private:
  int plugin_callback(int cmd, void *data_ptr);

  kiv::pibase::BidirComPoint _plugin_interface;
  // Released last, after DESTROY.
  kiv::mem::SharedPtr<PluginFactory> _plugin_factory_sptr;
  BufferedRef<SmevPluginViewCtrlCbInterface> _callback_addr;
  State _state = kiv::smev::PluginViewCtrl::State_CREATED;
  SmevCmdSender _cmd_sender;
  SmevPluginHelper _plugin_helper;
  SmevPluginDsp *_main_plug_ptr = nullptr;
};

} // namespace kiv::lurn
