#pragma once

#include "kiv/sys/FileRef.h"

#include <string>

namespace kiv::lurn {

// Where the plug-in farm reports the steps of a scan (libraries, plug-ins,
// progress). Implemented by the engine's client; called on the scan thread.
class PiFactFarmScanCbInterface {
public:
  virtual ~PiFactFarmScanCbInterface() = default;

  void begin_candidate_search() { do_begin_candidate_search(); }
  void end_candidate_search(long count) { do_end_candidate_search(count); }
  void begin_scan() { do_begin_scan(); }
  void end_scan() { do_end_scan(); }
  // A library whose factory cannot be had.
  void skip_lib(const kiv::sys::FileRef &lib) { do_skip_lib(lib); }
  void begin_lib(const kiv::sys::FileRef &lib) { do_begin_lib(lib); }
  // nbr_plug_ok: plug-ins scanned successfully.
  void end_lib(int nbr_plug_ok) { do_end_lib(nbr_plug_ok); }
  void begin_plugin(const std::string &plug_id) { do_begin_plugin(plug_id); }
  void end_plugin(bool ok_flag) { do_end_plugin(ok_flag); }
  // est_time: estimated time in seconds.
  void refresh(const std::string &scan_id, float est_time) { do_refresh(scan_id, est_time); }
  // progress: in [0, 1).
  void validate(const std::string &plug_id, float progress) { do_validate(plug_id, progress); }

protected:
  virtual void do_begin_candidate_search() = 0;
  virtual void do_end_candidate_search(long count) = 0;
  virtual void do_begin_scan() = 0;
  virtual void do_end_scan() = 0;
  virtual void do_skip_lib(const kiv::sys::FileRef &lib) = 0;
  virtual void do_begin_lib(const kiv::sys::FileRef &lib) = 0;
  virtual void do_end_lib(int nbr_plug_ok) = 0;
  virtual void do_begin_plugin(const std::string &plug_id) = 0;
  virtual void do_end_plugin(bool ok_flag) = 0;
  virtual void do_refresh(const std::string &scan_id, float est_time) = 0;
  virtual void do_validate(const std::string &plug_id, float progress) = 0;
};

} // namespace kiv::lurn
