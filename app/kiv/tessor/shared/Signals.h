#pragma once

namespace kiv::tessor::shared {

// Ignores SIGXFSZ for the whole process: a write past the file size limit
// then fails with EFBIG, so a save reports its error and removes its
// temporary file instead of the process being killed half-way. Call once at
// start-up, on the main thread. 0, or -1 when the signal cannot be set.
int ignore_file_size_signal();

} // namespace kiv::tessor::shared
