#include "SmevTestKit.h"

#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/FileRefFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace kiv::lurn::test {

SmevTestLib::SmevTestLib(const char *path_0) : _file_sptr(kiv::sys::FileRefFactory::from_utf8_path(path_0)) {
  if (_file_sptr.get() == nullptr) {
    ADD_FAILURE() << "missing test library " << path_0;
    return;
  }
  kiv::sys::DynLibLoader::use_instance().use_dll(_lib_sptr, *_file_sptr);
  if (_lib_sptr.get() == nullptr) {
    ADD_FAILURE() << "cannot load " << path_0;
    return;
  }
  // Kept mapped until the program ends: a library that logged holds its log
  // manager, made once and never freed, which unmapping would leak.
  static auto *keep_ptr = new std::vector<kiv::mem::SharedPtr<kiv::sys::DynLib>>;
  keep_ptr->push_back(_lib_sptr);
  auto fnc = reinterpret_cast<ProbeFnc>(_lib_sptr->map_function("kiv_test_probe"));
  if (fnc == nullptr) {
    ADD_FAILURE() << "no probe in " << path_0;
    return;
  }
  _probe_ptr = fnc();
  std::memset(static_cast<void *>(_probe_ptr), 0, sizeof(*_probe_ptr));
}

std::vector<int> SmevTestLib::cmds() const {
  const int n = std::min(_probe_ptr->nbr_cmd, int(SmevTestProbe::MAX_CMD));
  return std::vector<int>(_probe_ptr->cmd_arr, _probe_ptr->cmd_arr + n);
}

int SmevTestLib::count_cmd(int cmd) const {
  const std::vector<int> list = cmds();
  return int(std::count(list.begin(), list.end(), cmd));
}

void SmevTestLib::answer(int cmd, int ret) {
  SmevTestProbe &p = *_probe_ptr;
  for (int i = 0; i < p.nbr_answer; ++i) {
    if (p.answer_arr[i].cmd == cmd) {
      p.answer_arr[i].ret = ret;
      return;
    }
  }
  ASSERT_LT(p.nbr_answer, SmevTestProbe::MAX_ANSWER);
  p.answer_arr[p.nbr_answer] = SmevTestProbe::Answer{cmd, ret};
  ++p.nbr_answer;
}

int count_lines(const kiv::test::LogCapture &log, const std::string &part) {
  int n = 0;
  for (const auto &line : log.lines()) {
    n += (line.text.find(part) != std::string::npos) ? 1 : 0;
  }
  return n;
}

bool all_cached(const kiv::test::LogCapture &log, const std::string &part) {
  for (const auto &line : log.lines()) {
    if (line.text.find(part) != std::string::npos && !line.cached) {
      return false;
    }
  }
  return true;
}

int FactoryCbRecorder::do_report_error(const char *txt_0) {
  _error_list.emplace_back(txt_0);
  return 0;
}
int FactoryCbRecorder::do_get_vendor_specific_data(void *&custom_ptr) {
  custom_ptr = this;
  return 0;
}
int FactoryCbRecorder::do_get_call_context(void *, int, int) { return -1; }
int FactoryCbRecorder::do_describe(std::uint8_t *, int &) { return -1; }
int FactoryCbRecorder::do_refresh_callback(const char *scan_id_0, const char *disp_text_0,
                                           kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float) {
  _refresh_list.push_back(std::string(scan_id_0) + "|" + disp_text_0 + "|" + std::to_string(int(evt_type)));
  return 0;
}

int InstanceCbRecorder::do_report_error(const char *txt_0) {
  _error_list.emplace_back(txt_0);
  return 0;
}
int InstanceCbRecorder::do_get_vendor_specific_data(void *&custom_ptr) {
  custom_ptr = this;
  return 0;
}
int InstanceCbRecorder::do_get_call_context(void *, int, int) { return -1; }
int InstanceCbRecorder::do_describe(std::uint8_t *data_ptr, int &len) {
  ++_nbr_describe;
  if (len < 3) {
    return -14499;
  }
  std::memcpy(data_ptr, "abc", 3);
  len = 3;
  return 0;
}
int InstanceCbRecorder::do_signal_state_change() {
  ++_nbr_state_change;
  return 0;
}
int InstanceCbRecorder::do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) {
  loc = kiv::smev::Plugin::TransportLocation{48000, 4.0, 1};
  return 0;
}
int InstanceCbRecorder::do_send_events_sync(const kiv::smev::PluginDsp::EventList &evt_list) {
  _nbr_events += evt_list.nbr_evt;
  return 0;
}
int InstanceCbRecorder::do_get_unique_note_id(int &note_id) {
  note_id = 77;
  return 0;
}
int InstanceCbRecorder::do_get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) {
  info._len = 100;
  return 0;
}
int InstanceCbRecorder::do_use_sample_cache(SplMgr::CmdHost::UseSampleCache &cache) {
  cache._cache_ptr = nullptr;
  return 0;
}

int ViewCbRecorder::do_report_error(const char *) { return 0; }
int ViewCbRecorder::do_get_vendor_specific_data(void *&custom_ptr) {
  custom_ptr = nullptr;
  return -1;
}
int ViewCbRecorder::do_get_call_context(void *, int, int) { return -1; }
int ViewCbRecorder::do_describe(std::uint8_t *, int &len) {
  ++_nbr_describe;
  len = 0;
  return 0;
}
int ViewCbRecorder::do_get_transport_position(kiv::smev::Plugin::TransportLocation &) { return 0; }
int ViewCbRecorder::do_change_gui_size(int width, int height) {
  _width = width;
  _height = height;
  return 0;
}
int ViewCbRecorder::do_edit_param(const kiv::smev::ParamLocation &, bool) { return 0; }
int ViewCbRecorder::do_set_param(const kiv::smev::ParamLocation &, double) { return 0; }
int ViewCbRecorder::do_get_param(const kiv::smev::ParamLocation &, double &val) {
  val = 0.25;
  return -2;
}
int ViewCbRecorder::do_request_param_automation(const kiv::smev::ParamLocation &,
                                                kiv::smev::PluginViewCtrl::ReqParAutoAction) {
  return 0;
}

} // namespace kiv::lurn::test
