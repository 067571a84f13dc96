#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSigList.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class SeqTrackInterface;

// The arrangement: tracks, tempo and time signatures.
class SequenceInterface : public virtual DocObjectInterface {
public:
  int add_track(std::int32_t &id, std::int32_t device_id) {
    id = IdGen::get_invalid_id();
    return do_add_track(id, device_id);
  }
  int remove_track(std::int32_t id) { return do_remove_track(id); }
  int get_nbr_tracks() const { return do_get_nbr_tracks(); }
  std::int32_t get_track_id(int index) const { return do_get_track_id(index); }
  const SeqTrackInterface &use_track(std::int32_t id) const { return do_use_track(id); }
  SeqTrackInterface &use_track(std::int32_t id) { return do_use_track(id); }
  int set_track_order(const std::vector<std::int32_t> &track_id_list) { return do_set_track_order(track_id_list); }
  int get_track_order(std::vector<std::int32_t> &track_id_list) const { return do_get_track_order(track_id_list); }
  int set_tempo_list(const TempoList &tempo_list) { return do_set_tempo_list(tempo_list); }
  const TempoList &get_tempo_list() const { return do_get_tempo_list(); }
  // Refuses unsorted bars (Err_UNSORTED_TIMESTAMPS) and changes beyond the
  // last valid position or with a signature below 1/1 (Err_INVALID_TIMESTAMP)
  // before forwarding; lists of 0 or 1 signature are forwarded as they are.
  int set_time_sig_list(const TimeSigList &time_sig_list);
  const TimeSigList &get_time_sig_list() const { return do_get_time_sig_list(); }

protected:
  virtual int do_add_track(std::int32_t &id, std::int32_t device_id) = 0;
  virtual int do_remove_track(std::int32_t id) = 0;
  virtual int do_get_nbr_tracks() const = 0;
  virtual std::int32_t do_get_track_id(int index) const = 0;
  virtual const SeqTrackInterface &do_use_track(std::int32_t id) const = 0;
  virtual SeqTrackInterface &do_use_track(std::int32_t id) = 0;
  virtual int do_set_track_order(const std::vector<std::int32_t> &track_id_list) = 0;
  virtual int do_get_track_order(std::vector<std::int32_t> &track_id_list) const = 0;
  virtual int do_set_tempo_list(const TempoList &tempo_list) = 0;
  virtual const TempoList &do_get_tempo_list() const = 0;
  virtual int do_set_time_sig_list(const TimeSigList &time_sig_list) = 0;
  virtual const TimeSigList &do_get_time_sig_list() const = 0;
};

} // namespace kiv::lurn
