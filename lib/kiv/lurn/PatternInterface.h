#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/EvtOpaque.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class EvtTrackNoteInterface;
class PortInterface;

// What a plug-in plays: a note track, parameter ports and opaque events.
class PatternInterface : public virtual DocObjectInterface {
public:
  int beg_transaction() { return do_beg_transaction(); }
  int end_transaction(bool commit_flag) { return do_end_transaction(commit_flag); }
  bool has_transaction_begun() const { return do_has_transaction_begun(); }
  int set_duration(double duration) { return do_set_duration(duration); }
  double get_duration() const { return do_get_duration(); }
  int set_swing(SwingResol resol, double pos) { return do_set_swing(resol, pos); }
  SwingResol get_swing_resol() const { return do_get_swing_resol(); }
  double get_swing_pos() const { return do_get_swing_pos(); }
  bool has_evt_track_note() const { return do_has_evt_track_note(); }
  const EvtTrackNoteInterface &use_evt_track_note() const { return do_use_evt_track_note(); }
  EvtTrackNoteInterface &use_evt_track_note() { return do_use_evt_track_note(); }
  int add_param_port(std::int32_t &id, kiv::smev::ParamScope scope, int element) {
    id = IdGen::get_invalid_id();
    return do_add_param_port(id, scope, element);
  }
  int remove_param_port(std::int32_t id) { return do_remove_param_port(id); }
  int get_nbr_param_ports() const { return do_get_nbr_param_ports(); }
  std::int32_t get_param_port_id(int index) const { return do_get_param_port_id(index); }
  const PortInterface &use_param_port(std::int32_t id) const { return do_use_param_port(id); }
  PortInterface &use_param_port(std::int32_t id) { return do_use_param_port(id); }
  int set_opaque_evt_list(const std::vector<EvtOpaque> &evt_list) { return do_set_opaque_evt_list(evt_list); }
  const std::vector<EvtOpaque> &use_opaque_evt_list() const { return do_use_opaque_evt_list(); }

protected:
  virtual int do_beg_transaction() = 0;
  virtual int do_end_transaction(bool commit_flag) = 0;
  virtual bool do_has_transaction_begun() const = 0;
  virtual int do_set_duration(double duration) = 0;
  virtual double do_get_duration() const = 0;
  virtual int do_set_swing(SwingResol resol, double pos) = 0;
  virtual SwingResol do_get_swing_resol() const = 0;
  virtual double do_get_swing_pos() const = 0;
  virtual bool do_has_evt_track_note() const = 0;
  virtual const EvtTrackNoteInterface &do_use_evt_track_note() const = 0;
  virtual EvtTrackNoteInterface &do_use_evt_track_note() = 0;
  virtual int do_add_param_port(std::int32_t &id, kiv::smev::ParamScope scope, int element) = 0;
  virtual int do_remove_param_port(std::int32_t id) = 0;
  virtual int do_get_nbr_param_ports() const = 0;
  virtual std::int32_t do_get_param_port_id(int index) const = 0;
  virtual const PortInterface &do_use_param_port(std::int32_t id) const = 0;
  virtual PortInterface &do_use_param_port(std::int32_t id) = 0;
  virtual int do_set_opaque_evt_list(const std::vector<EvtOpaque> &evt_list) = 0;
  virtual const std::vector<EvtOpaque> &do_use_opaque_evt_list() const = 0;
};

} // namespace kiv::lurn
