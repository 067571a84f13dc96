#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class EvtTrackParamInterface;

// A container of parameter automation tracks (a port or a note).
class EvtTrackParamListInterface : public virtual DocObjectInterface {
public:
  int add_evt_track_param(std::int32_t &id, int param_index) {
    id = IdGen::get_invalid_id();
    return do_add_evt_track_param(id, param_index);
  }
  int remove_evt_track_param(std::int32_t id) { return do_remove_evt_track_param(id); }
  int get_nbr_evt_track_param() const { return do_get_nbr_evt_track_param(); }
  std::int32_t get_evt_track_param_id(int index) const { return do_get_evt_track_param_id(index); }
  const EvtTrackParamInterface &use_evt_track_param(std::int32_t id) const { return do_use_evt_track_param(id); }
  EvtTrackParamInterface &use_evt_track_param(std::int32_t id) { return do_use_evt_track_param(id); }

protected:
  virtual int do_add_evt_track_param(std::int32_t &id, int param_index) = 0;
  virtual int do_remove_evt_track_param(std::int32_t id) = 0;
  virtual int do_get_nbr_evt_track_param() const = 0;
  virtual std::int32_t do_get_evt_track_param_id(int index) const = 0;
  virtual const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) const = 0;
  virtual EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) = 0;
};

} // namespace kiv::lurn
