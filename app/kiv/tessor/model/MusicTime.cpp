#include "kiv/tessor/model/MusicTime.h"

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/Root.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace kiv::tessor::model {

namespace {

constexpr double TICKS = 240.0;
// The single-precision value nearest to 1e-5, widened.
const double EPS = static_cast<double>(0.00001f);

const kiv::lurn::SeqInfoLinearTimeSeg *seg_at(Root &root, double position) {
  const kiv::lurn::SeqInfoLinearTime &silt = root.get_silt();
  const int index = silt.get_seg_index_at(position);
  if (index < 0 || index >= silt.get_nbr_seg()) {
    return nullptr;
  }
  const kiv::lurn::SeqInfoLinearTimeSeg &seg = silt.use_seg(index);
  if (seg.get_timesig_numer() <= 0 || seg.get_timesig_denom() <= 0) {
    return nullptr;
  }
  return &seg;
}

} // namespace

void to_music_time(std::int32_t &bar, int &beat, int &sixteenth, double &tick, Root &root, double position) {
  bar = 0;
  beat = 0;
  sixteenth = 0;
  tick = 0.0;
  const kiv::lurn::SeqInfoLinearTimeSeg *seg = seg_at(root, position);
  if (seg == nullptr) {
    return;
  }
  const double n = seg->get_timesig_numer();
  const double d = seg->get_timesig_denom();
  double fraction = 0.0;
  seg->conv_beat_to_bar(bar, fraction, position);
  const double t = n * fraction;
  beat = static_cast<int>(std::floor(t + EPS));
  const double u = (16.0 / d) * (t - beat);
  sixteenth = static_cast<int>(std::floor(u + EPS));
  tick = (u - sixteenth) * TICKS;
}

void to_music_time_duration(std::int32_t &bars, int &beats, int &sixteenths, double &ticks, Root &root,
                            double position, double duration) {
  bars = 0;
  beats = 0;
  sixteenths = 0;
  ticks = 0.0;
  const kiv::lurn::SeqInfoLinearTimeSeg *seg = seg_at(root, position);
  if (seg == nullptr) {
    return;
  }
  const double n = seg->get_timesig_numer();
  const double d = seg->get_timesig_denom();
  const double x = (d * 0.25) * duration / n;
  bars = static_cast<std::int32_t>(std::floor(x));
  const double y = (x - bars) * n;
  beats = static_cast<int>(std::floor(y));
  const double z = (y - beats) * (16.0 / d);
  sixteenths = static_cast<int>(std::floor(z));
  ticks = (z - sixteenths) * TICKS;
}

void to_position(double &position, Root &root, std::int32_t bar, int beat, int sixteenth, double tick) {
  const double bar_start = root.get_silt().conv_bar_to_beat(bar);
  const kiv::lurn::SeqInfoLinearTimeSeg *seg = seg_at(root, bar_start);
  if (seg == nullptr) {
    return;
  }
  const double d = seg->get_timesig_denom();
  position = bar_start + beat * 4.0 / d + sixteenth * 0.25 + (tick / TICKS) * 0.25;
}

void to_duration(double &duration, Root &root, std::int32_t bars, int beats, int sixteenths, double ticks,
                 double position) {
  const kiv::lurn::SeqInfoLinearTimeSeg *seg = seg_at(root, position);
  if (seg == nullptr) {
    return;
  }
  const double n = seg->get_timesig_numer();
  const double d = seg->get_timesig_denom();
  duration = bars * n / (d * 0.25) + beats / (d * 0.25) + sixteenths * 0.25 + (ticks / TICKS) * 0.25;
}

void to_music_time_delta(std::int32_t &bars, int &beats, int &sixteenths, double &ticks, Root &root,
                         double position, double delta) {
  bars = 0;
  beats = 0;
  sixteenths = 0;
  ticks = 0.0;
  const kiv::lurn::SeqInfoLinearTimeSeg *seg1 = seg_at(root, position);
  const kiv::lurn::SeqInfoLinearTimeSeg *seg2 = seg_at(root, position + delta);
  if (seg1 == nullptr || seg2 == nullptr) {
    return;
  }
  std::int32_t bar1 = 0;
  std::int32_t bar2 = 0;
  double fraction1 = 0.0;
  double fraction2 = 0.0;
  seg1->conv_beat_to_bar(bar1, fraction1, position);
  seg2->conv_beat_to_bar(bar2, fraction2, position + delta);
  const double n = seg2->get_timesig_numer();
  const double d = seg2->get_timesig_denom();
  if (bar2 - bar1 < 0 && fraction2 > 0.0) {
    fraction2 -= 1.0;
    bar2 += 1;
  }
  bars = bar2 - bar1;
  const double f = fraction2 - fraction1;
  const double t = n * f;
  beats = static_cast<int>(t >= 0.0 ? std::floor(t + EPS) : std::ceil(t - EPS));
  const double u = (16.0 / d) * (t - beats);
  sixteenths = static_cast<int>(u >= 0.0 ? std::floor(u + EPS) : std::ceil(u - EPS));
  ticks = (u - sixteenths) * TICKS;
}

namespace {

int count_refs(Root &root, const PatternClass &pattern_class) {
  int count = 0;
  for (Rack &rack : root._rack_arr) {
    for (Plugin &plugin : rack._plugin_arr) {
      for (Track &track : plugin.use_track_arr()) {
        for (const TemporalEvent &event : track._temporal_event_coll) {
          const auto *instance = dynamic_cast<const PatternInstance *>(&event);
          if (instance != nullptr && static_cast<const PatternClass *>(instance->_class_ref) == &pattern_class) {
            ++count;
          }
        }
      }
    }
  }
  return count;
}

} // namespace

void ext_move_track(Root &root, const std::list<PatternInstance *> &instances, std::int64_t delta) {
  std::map<Plugin *, std::map<PatternClass *, std::list<PatternInstance *>>> moved;
  for (PatternInstance *instance : instances) {
    if (instance == nullptr) {
      continue;
    }
    auto *src_track = instance->get_ancestor_ptr<Track>();
    auto *src_plugin = instance->get_ancestor_ptr<Plugin>();
    if (src_track == nullptr || src_plugin == nullptr) {
      continue;
    }
    Track *dst_track = root.get_track_nbr(src_track->get_track_nbr() + delta);
    if (dst_track == nullptr || dst_track == src_track) {
      continue;
    }
    auto *dst_plugin = dst_track->get_ancestor_ptr<Plugin>();
    auto it = src_track->_temporal_event_coll.find(static_cast<const TemporalEvent &>(*instance),
                                                   kiv::vorl::FindMask_NATURAL);
    if (it.is_end() || dst_plugin == nullptr) {
      continue;
    }
    dst_track->_temporal_event_coll.move(src_track->_temporal_event_coll, it);
    PatternClass *pattern_class = instance->_class_ref;
    if (dst_plugin != src_plugin && pattern_class != nullptr) {
      moved[dst_plugin][pattern_class].push_back(instance);
    }
  }
  std::set<PatternClass *> old_classes;
  for (auto &[plugin, classes] : moved) {
    for (auto &[pattern_class, list] : classes) {
      old_classes.insert(pattern_class);
      PatternClass &copy = *plugin->ext_add_pattern_class(*pattern_class);
      for (PatternInstance *instance : list) {
        instance->_class_ref = &copy;
      }
    }
  }
  for (PatternClass *pattern_class : old_classes) {
    if (count_refs(root, *pattern_class) == 0) {
      pattern_class->erase_from_parent();
    }
  }
}

} // namespace kiv::tessor::model
