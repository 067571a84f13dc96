#pragma once

#include "smevlib/SmevTestProbe.h"

#include "kiv/lurn/PluginInstanceCbInterface.h"
#include "kiv/lurn/SmevPluginFactoryCbInterface.h"
#include "kiv/lurn/SmevPluginViewCtrlCbInterface.h"
#include "kiv/sys/DynLib.h"
#include "kiv/sys/FileRef.h"
#include "test_support/LogCapture.h"

#include <string>
#include <vector>

namespace kiv::lurn::test {

// One of the test Smev libraries built beside the tests: its file and its
// probe. Holding it keeps the library mapped (not its factory alive), so the
// probe stays readable; the probe is zeroed on construction.
class SmevTestLib {
public:
  explicit SmevTestLib(const char *path_0);

  const kiv::sys::FileRef &file() const { return *_file_sptr; }
  SmevTestProbe &probe() const { return *_probe_ptr; }
  // Commands the scripted plug-ins received, in order.
  std::vector<int> cmds() const;
  int count_cmd(int cmd) const;
  void answer(int cmd, int ret);

private:
  kiv::sys::FileRefSPtr _file_sptr;
  kiv::mem::SharedPtr<kiv::sys::DynLib> _lib_sptr;
  SmevTestProbe *_probe_ptr = nullptr;
};

// Lines of a capture that contain part.
int count_lines(const kiv::test::LogCapture &log, const std::string &part);
// Whether every line that contains part went through the cached write.
bool all_cached(const kiv::test::LogCapture &log, const std::string &part);

// The engine's side of a factory's calls, recorded.
class FactoryCbRecorder : public SmevPluginFactoryCbInterface {
public:
  std::vector<std::string> _error_list;
  std::vector<std::string> _refresh_list;

protected:
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  int do_describe(std::uint8_t *data_ptr, int &len) override;
  int do_refresh_callback(const char *scan_id_0, const char *disp_text_0,
                          kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float eta) override;
};

// The engine plug-in object's side of a DSP instance's calls, recorded.
class InstanceCbRecorder : public PluginInstanceCbInterface {
public:
  std::vector<std::string> _error_list;
  int _nbr_describe = 0;
  int _nbr_events = 0;
  int _nbr_state_change = 0;

protected:
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  // Writes 3 bytes.
  int do_describe(std::uint8_t *data_ptr, int &len) override;
  int do_signal_state_change() override;
  int do_signal_pin_conf_change() override { return -1; }
  int do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) override;
  int do_send_events_sync(const kiv::smev::PluginDsp::EventList &evt_list) override;
  // Always 77.
  int do_get_unique_note_id(int &note_id) override;
  int do_signal_displayed_data_change() override { return 0; }
  int do_get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) override;
  int do_use_sample_cache(SplMgr::CmdHost::UseSampleCache &cache) override;
};

// The engine view-controller object's side of an editor's calls, recorded.
class ViewCbRecorder : public SmevPluginViewCtrlCbInterface {
public:
  int _nbr_describe = 0;
  int _width = 0;
  int _height = 0;

protected:
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  int do_describe(std::uint8_t *data_ptr, int &len) override;
  int do_signal_state_change() override { return 0; }
  int do_signal_pin_conf_change() override { return -1; }
  int do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) override;
  int do_change_gui_size(int width, int height) override;
  int do_edit_param(const kiv::smev::ParamLocation &loc, bool edit_flag) override;
  int do_set_param(const kiv::smev::ParamLocation &loc, double val) override;
  // Writes 0.25 and fails with -2.
  int do_get_param(const kiv::smev::ParamLocation &loc, double &val) override;
  int do_request_param_automation(const kiv::smev::ParamLocation &loc,
                                  kiv::smev::PluginViewCtrl::ReqParAutoAction action) override;
};

} // namespace kiv::lurn::test
