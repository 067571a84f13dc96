#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/lurn/BufferedRef.h"
#include "kiv/lurn/PluginInstanceCbInterface.h"
#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/lurn/SmevComponentMixin.h"
#include "kiv/lurn/SmevPluginCommonInterface.h"
#include "kiv/lurn/SmevPluginDspInterface.h"
#include "kiv/lurn/SmevPluginHelper.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/util/ObservableSingleMixin.h"

#include <set>
#include <string>

namespace kiv::lurn {

class PluginFactory;
class SmevPluginViewCtrl;

// The engine's proxy for one DSP plug-in instance: typed operations packed
// into commands through the instance's point, every answer checked and
// unexpected ones logged by command name; the plug-in's calls to the host
// checked and handed to the owner's callback interface.
//
// The factory fills the plug-in half of the point (INSTANTIATE). process,
// clear_buffers, set_audio_quality and the calls made from inside PROCESS
// run on audio threads: no lock, no allocation, cached log writes only. The
// rest runs on the owner's non-real-time thread. The proxy keeps its factory
// (and so the library) alive and releases it last.
class SmevPluginDsp : public virtual SmevPluginDspInterface,
                      public SmevComponentMixin,
                      public virtual SmevPluginCommonInterface,
                      public kiv::util::ObservableSingleMixin {
public:
  using State = kiv::smev::PluginDsp::State;

  // Latencies above this are taken as this: they would size huge delay lines.
  static constexpr int MAX_LATENCY = 1 << 20;

  SmevPluginDsp(const kiv::mem::SharedPtr<PluginFactory> &factory_sptr, const std::string &unique_id);
  ~SmevPluginDsp() override;
  SmevPluginDsp(const SmevPluginDsp &) = delete;
  SmevPluginDsp &operator=(const SmevPluginDsp &) = delete;

  kiv::pibase::BidirComPoint &use_com_point() { return _plugin_interface; }
  // The owner sets and commits it under its transaction.
  BufferedRef<PluginInstanceCbInterface> &use_callback_addr() { return _callback_addr; }
  State get_state() const { return State(int(_state)); }
  std::string get_unique_id() const { return _plugin_helper.use_unique_id(); }
  // View controllers connected to this instance; not owned.
  void attach_view_ctrl(SmevPluginViewCtrl &view_ctrl);
  void detach_view_ctrl(SmevPluginViewCtrl &view_ctrl);
  int get_nbr_view_ctrl() const { return int(_viewctrl_set.size()); }

  // The function the plug-in calls to reach the host.
  static int plugin_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr);

protected:
  // SmevPluginInterface
  int do_init() override;
  int do_restore() override;
  int do_load_state(const StateNode *head_ptr) override;
  int do_save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size, const StateNode *&head_ptr) override;

  // SmevPluginDspInterface
  int do_activate() override;
  int do_deactivate() override;
  int do_get_audio_pin_name(int pin, PinDir dir, std::string &name, bool &name_flag) override;
  int do_set_process_block_len(int min_nbr_spl, int max_nbr_spl) override;
  int do_set_sample_freq(double sample_freq) override;
  // A negative value gives 0, one above MAX_LATENCY gives MAX_LATENCY; both
  // are logged.
  int do_get_process_latency(int &nbr_spl) override;
  int do_set_audio_output_latency(int nbr_spl) override;
  int do_get_tail_size(int &nbr_spl) override;
  int do_set_process_mode(ProcessMode mode) override;
  int do_adjust_out_event_buffer(int max_nbr_events) override;
  int do_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) override;
  int do_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                            PinConfNego &result) override;
  int do_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) override;
  int do_connect_audio_pin_async(int pin, PinDir dir, bool connected_flag) override;
  int do_set_audio_quality(double quality) override;
  int do_process(const ProcessInfo &info, int nbr_spl) override;
  int do_clear_buffers() override;
  int do_get_param_val(ParamScope scope, int element, int index, double &val) override;
  int do_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) override;
  int do_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) override;
  int do_conv_param_to_str(ParamScope scope, int index, double val, std::string &txt, int max_len) override;
  int do_conv_param_from_str(ParamScope scope, int index, const std::string &txt, double &val) override;

  // SmevPluginCommonInterface
  SmevPluginType do_get_type() const override { return SmevPluginType_DSP; }
  const kiv::sys::FileRef &do_get_lib_file_ref() const override;
  kiv::mem::SharedPtr<PluginFactory> do_get_factory() const override { return _plugin_factory_sptr; }
  kiv::pibase::BidirComPoint &do_use_plugin_interface() override { return _plugin_interface; }
  const kiv::pibase::BidirComPoint &do_use_plugin_interface() const override { return _plugin_interface; }

private:
  int plugin_callback(int cmd, void *data_ptr);
  // The text rule of the fixed-size replies: buf holds TXT_BUF_SIZE bytes.
  int take_txt(std::string &txt, int ret, int cmd, char *buf);

  kiv::pibase::BidirComPoint _plugin_interface;
  // Declared first of the owned members: released last, after DESTROY.
  kiv::mem::SharedPtr<PluginFactory> _plugin_factory_sptr;
  kiv::conc::AtomicInt<int> _state;
  BufferedRef<PluginInstanceCbInterface> _callback_addr;
  SmevCmdSender _cmd_sender;
  SmevPluginHelper _plugin_helper;
  std::set<SmevPluginViewCtrl *> _viewctrl_set;
};

} // namespace kiv::lurn
