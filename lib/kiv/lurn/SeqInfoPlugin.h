#pragma once

// A plug-in in the snapshot: its advance time, its pattern records (shared
// between snapshots until one is changed) and every parameter its tracks
// automate.

#include "kiv/lurn/SeqInfoPattern.h"
#include "kiv/lurn/SeqInfoTrack.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <map>

namespace kiv::lurn {

class DataCoreDocInterface;

class SeqInfoPlugin {
public:
  using PatternSPtr = kiv::mem::SharedPtr<SeqInfoPattern>;
  using PatternMap = std::map<std::int32_t, PatternSPtr>;
  using AutomList = SeqInfoTrack::AutoParamList;

  SeqInfoPlugin(std::int32_t plug_id, DataCoreDocInterface &data_core) : _data_core(data_core), _id(plug_id) {}
  virtual ~SeqInfoPlugin() = default;
  // Shares the pattern records.
  SeqInfoPlugin(const SeqInfoPlugin &) = default;
  SeqInfoPlugin &operator=(const SeqInfoPlugin &) = delete;

  std::int32_t get_id() const { return _id; }
  long get_advance() const { return _advance; }
  void set_advance(long advance) { _advance = advance; }
  bool is_empty() const { return _pat_map.empty(); }
  // The pattern must be there.
  const SeqInfoPattern &use_pattern(std::int32_t pat_id) const { return *_pat_map.find(pat_id)->second; }
  SeqInfoPattern &use_pattern(std::int32_t pat_id) { return *_pat_map.find(pat_id)->second; }
  const SeqInfoPattern *use_pattern_tst(std::int32_t pat_id) const;
  const PatternMap &use_pat_map() const { return _pat_map; }
  // Replaces the pattern's record by a fresh copy and gives the copy.
  SeqInfoPattern &duplicate_and_use_pattern(std::int32_t pat_id);
  // A new record for the pattern, read from the document.
  void add_pattern(std::int32_t pat_id);
  void remove_pattern(std::int32_t pat_id) { _pat_map.erase(pat_id); }
  // Re-reads every pattern (each duplicated first).
  void update();
  void update_swinged_replicas_only();
  void clear_all_swinged_replicas(bool duplicate_flag);
  const AutomList &use_autom_list() const { return _autom_list; }
  void swap_autom_list(AutomList &other) { _autom_list.swap(other); }
  void check_integrity() const;

private:
  DataCoreDocInterface &_data_core;
  const std::int32_t _id;
  long _advance = 0;
  PatternMap _pat_map;
  AutomList _autom_list;
};

} // namespace kiv::lurn
