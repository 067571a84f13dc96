#pragma once

// The engine sequence as a versioned data object: its tracks' handles, the
// user's order of the tracks and the tempo and time-signature lists. Every
// write is told to the data core in the same commit.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSigList.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSequence : public virtual HandleAttachableInterface,
                     public virtual SequenceInterface,
                     public virtual DocObjectInterface {
public:
  using TrackList = ListSubObj<SeqTrackInterface>;
  // Track id → order position: 0 to n - 1, each once.
  using TrackOrderMap = std::map<std::int32_t, int>;

  DataSequence(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataSequence(const DataSequence &other);
  DataSequence &operator=(const DataSequence &) = delete;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  // The tracks' handles, shared by every version; written on the working version.
  const TrackList &use_track_list() const { return _track_list; }
  TrackList &use_track_list() { return _track_list; }
  const TrackOrderMap &use_track_order_map() const { return _track_order_map; }
  bool is_empty() const { return _track_list.get_nbr_elt() == 0; }
  bool is_plugin_existing(std::int32_t plug_id) const;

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
  TrackOrderMap _track_order_map;
};

} // namespace kiv::lurn
