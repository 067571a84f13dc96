#pragma once

namespace kiv::bench {

// Heap high-water mark of the whole process: every operator new and delete
// adds or takes its block's usable size while tracking is on.
void heap_track_begin();
// The peak in bytes above where tracking began.
long long heap_track_end();

} // namespace kiv::bench
