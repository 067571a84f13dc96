#include "kiv/tessor/model/Trace.h"

#include "kiv/mon/Monitor.h"

namespace kiv::tessor::model {

void trace_op(const char *func_0, const std::string &text) {
  kiv::mon::Monitor::use_instance().write(kiv::mon::Monitor::thread_self(), kiv::mon::Monitor::counter(), func_0,
                                          text.c_str());
}

} // namespace kiv::tessor::model
