#pragma once

#include <cstdint>
#include <list>

namespace kiv::tessor::model {

class PatternInstance;
class Root;

// Musical time: bar, beat of the signature, sixteenth, tick (240 to the
// sixteenth), against the root's time map. Bars are 32-bit. A map without a
// usable signature at the position gives zeros (or leaves the output as it
// is for to_position and to_duration): nothing divides by it.

void to_music_time(std::int32_t &bar, int &beat, int &sixteenth, double &tick, Root &root, double position);
// A duration starting at position, without rounding tolerance.
void to_music_time_duration(std::int32_t &bars, int &beats, int &sixteenths, double &ticks, Root &root,
                            double position, double duration);
void to_position(double &position, Root &root, std::int32_t bar, int beat, int sixteenth, double tick);
void to_duration(double &duration, Root &root, std::int32_t bars, int beats, int sixteenths, double ticks,
                 double position);
// A signed offset from position; a backward one counts towards zero.
void to_music_time_delta(std::int32_t &bars, int &beats, int &sixteenths, double &ticks, Root &root,
                         double position, double delta);

// Inside an open transaction: moves each instance delta tracks on (by the
// root's cached numbering); classes follow into other plug-ins as copies,
// and a class left without instances goes.
void ext_move_track(Root &root, const std::list<PatternInstance *> &instances, std::int64_t delta);

} // namespace kiv::tessor::model
