#pragma once

// The engine sequence as a versioned data object: its tracks' handles and
// the tempo and time-signature lists. This first form reads and versions its
// content; the writes, which report to the data core, come with the data
// core and refuse with Err_STATE_ERROR until then.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSigList.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSequence : public virtual HandleAttachableInterface,
                     public virtual SequenceInterface,
                     public virtual DocObjectInterface {
public:
  using TrackList = ListSubObj<SeqTrackInterface>;

  DataSequence(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataSequence(const DataSequence &other);
  DataSequence &operator=(const DataSequence &) = delete;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  // The tracks' handles, shared by every version; written on the working version.
  const TrackList &use_track_list() const { return _track_list; }
  TrackList &use_track_list() { return _track_list; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SequenceInterface
  int do_add_track(std::int32_t &id, std::int32_t device_id) override;
  int do_remove_track(std::int32_t id) override;
  int do_get_nbr_tracks() const override;
  std::int32_t do_get_track_id(int index) const override;
  const SeqTrackInterface &do_use_track(std::int32_t id) const override;
  SeqTrackInterface &do_use_track(std::int32_t id) override;
  int do_set_track_order(const std::vector<std::int32_t> &track_id_list) override;
  int do_get_track_order(std::vector<std::int32_t> &track_id_list) const override;
  int do_set_tempo_list(const TempoList &tempo_list) override;
  const TempoList &do_get_tempo_list() const override;
  int do_set_time_sig_list(const TimeSigList &time_sig_list) override;
  const TimeSigList &do_get_time_sig_list() const override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  TrackList _track_list;
  TempoList _tempo_list;
  TimeSigList _time_sig_list;
};

} // namespace kiv::lurn
