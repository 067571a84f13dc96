#include "kiv/sys/TimerFine.h"

#include "kiv/sys/TimerFineImpl.h"

namespace kiv::sys {

TimerFine::TimerFine() : _impl_ptr(std::make_unique<TimerFineImpl>(TimerFineImpl::_pc_freq)) {}

TimerFine::~TimerFine() = default;

double TimerFine::get() const { return _impl_ptr->get(); }

} // namespace kiv::sys
