#include "kiv/lurn/SeqInfoPlugin.h"

namespace kiv::lurn {

const SeqInfoPattern *SeqInfoPlugin::use_pattern_tst(std::int32_t pat_id) const {
  const auto it = _pat_map.find(pat_id);
  return it == _pat_map.end() ? nullptr : it->second.get();
}

SeqInfoPattern &SeqInfoPlugin::duplicate_and_use_pattern(std::int32_t pat_id) {
  PatternSPtr &pat_sptr = _pat_map.find(pat_id)->second;
  pat_sptr = PatternSPtr(new SeqInfoPattern(*pat_sptr));
  return *pat_sptr;
}

void SeqInfoPlugin::add_pattern(std::int32_t pat_id) {
  PatternSPtr pat_sptr(new SeqInfoPattern(pat_id, _id, _data_core));
  pat_sptr->update();
  _pat_map.insert_or_assign(pat_id, pat_sptr);
}

void SeqInfoPlugin::update() {
  for (auto &entry : _pat_map) {
    duplicate_and_use_pattern(entry.first).update();
  }
}

void SeqInfoPlugin::update_swinged_replicas_only() {
  for (auto &entry : _pat_map) {
    duplicate_and_use_pattern(entry.first).update_swinged_replicas_only();
  }
}

void SeqInfoPlugin::clear_all_swinged_replicas(bool duplicate_flag) {
  for (auto &entry : _pat_map) {
    SeqInfoPattern &pat = duplicate_flag ? duplicate_and_use_pattern(entry.first) : *entry.second;
    pat.clear_swinged_replicas();
  }
}

void SeqInfoPlugin::check_integrity() const {
  for (const auto &entry : _pat_map) {
    entry.second->check_integrity();
  }
}

} // namespace kiv::lurn
