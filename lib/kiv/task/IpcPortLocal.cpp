#include "kiv/task/IpcPortLocal.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/MonoClock.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/IpcPortLocalImpl.h"

namespace kiv::task {

namespace {

// How long a destroyed port waits for its reader thread to leave recv.
constexpr std::int64_t DTOR_WAIT_MS = 5000;

class RecvCount {
public:
  explicit RecvCount(kiv::conc::AtomicInt<int> &cnt) : _cnt(cnt) {
    kiv::conc::AtomicIntOp_exec(_cnt, kiv::conc::AioAdd<int>(1));
  }
  ~RecvCount() { kiv::conc::AtomicIntOp_exec(_cnt, kiv::conc::AioAdd<int>(-1)); }
  RecvCount(const RecvCount &) = delete;
  RecvCount &operator=(const RecvCount &) = delete;

private:
  kiv::conc::AtomicInt<int> &_cnt;
};

} // namespace

IpcPortLocal::IpcPortLocal(const std::string &name, bool exclusive_flag)
    : _impl_aptr(std::make_unique<IpcPortLocalImpl>(name)), _exclusive_flag(exclusive_flag) {}

IpcPortLocal::~IpcPortLocal() {
  _impl_aptr->close();
  const std::int64_t end_ms = kiv::sys::MonoClock::now_ms() + DTOR_WAIT_MS;
  while (_recv_cnt != 0 && kiv::sys::MonoClock::now_ms() < end_ms) {
    kiv::sys::ThreadMgr::sleep(0.001);
  }
  if (_recv_cnt != 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "IpcPortLocal::~IpcPortLocal(): %1% receive calls still running, the port goes anyway.",
            static_cast<int>(_recv_cnt));
  }
}

void IpcPortLocal::wait_connect(double timeout) { _impl_aptr->wait_connect(timeout); }

bool IpcPortLocal::recv(IpcData &data, double timeout) {
  const RecvCount count(_recv_cnt);
  return _impl_aptr->recv(data, timeout);
}

void IpcPortLocal::close() { _impl_aptr->close(); }

bool IpcPortLocal::is_closed() const { return _impl_aptr->is_closed(); }

} // namespace kiv::task
