#pragma once

// One note of a pattern as a versioned data object: on time, duration and
// off time (from the note-on), and the handles of its per-note parameter
// tracks. Writes follow the pattern's protocol: inside a pattern
// transaction they wait for its end.

#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;
class DataEvtTrackNote;

class DataEvtNote : public virtual HandleAttachableInterface,
                    public virtual EvtNoteInterface,
                    public virtual DocObjectInterface {
public:
  using ParamList = ListSubObj<EvtTrackParamInterface>;

  DataEvtNote(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, double note_on_ts,
              double duration);
  DataEvtNote(const DataEvtNote &other);
  DataEvtNote &operator=(const DataEvtNote &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const ParamList &use_param_list() const { return _param_list; }
  // Written on the working version.
  ParamList &use_param_list() { return _param_list; }
  EvtTrackParamInterface *use_evt_track_param_if_existing(std::int32_t id) const {
    return _param_list.use_elt_by_id_if_existing(id);
  }
  bool is_empty() const { return _param_list.get_nbr_elt() == 0; }
  // The note track's latest version.
  const DataEvtTrackNote &use_track_note() const;

  // Finite values, a duration of at least 0 and an off time within the note.
  static bool is_valid(double note_on_ts, double duration, double note_off_rel_ts);
  // Where a note may lie in a pattern of that duration.
  static bool is_in_pattern(double note_on_ts, double duration, double pat_duration);

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // EvtNoteInterface
  int do_set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) override;
  double do_get_note_on_ts() const override;
  double do_get_duration() const override;
  double do_get_note_off_rel_ts() const override;

  // EvtTrackParamListInterface
  int do_add_evt_track_param(std::int32_t &id, int param_index) override;
  int do_remove_evt_track_param(std::int32_t id) override;
  int do_get_nbr_evt_track_param() const override;
  std::int32_t do_get_evt_track_param_id(int index) const override;
  const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) const override;
  EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  ParamList _param_list;
  double _note_on_ts;
  double _duration;
  double _note_off_rel_ts;
};

} // namespace kiv::lurn
