#include "kiv/task/RunLoopGuiImpl.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/RunLoopGui.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace kiv::task {

RunLoopGuiImpl::RunLoopGuiImpl(RunLoopGui &parent) : _parent(parent) {
  // A semaphore counter: each read takes one posted message.
  _event_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
  if (_event_fd < 0) {
    KIV_LOG_ERR("open_window(): Window creation failed.");
    KIV_LOG_ERR("ctor(): Window opening failed.");
    throw std::runtime_error("kiv::task::RunLoopGuiImpl::RunLoopGuiImpl(): Window opening failed.");
  }
}

RunLoopGuiImpl::~RunLoopGuiImpl() { ::close(_event_fd); }

void RunLoopGuiImpl::bind(AcceleratorInterface &accelerator) { _accelerator_ptr = &accelerator; }

void RunLoopGuiImpl::unbind(AcceleratorInterface & /*accelerator*/) { _accelerator_ptr = nullptr; }

void RunLoopGuiImpl::bind_crumb(CrumbProc crumb_proc, void *user_data_ptr) {
  _crumb_proc = crumb_proc;
  _crumb_user_data_ptr = user_data_ptr;
}

void RunLoopGuiImpl::bind_source(GuiMsgSource &source) { _source_ptr = &source; }

void RunLoopGuiImpl::unbind_source(GuiMsgSource &source) {
  if (_source_ptr == &source) {
    _source_ptr = nullptr;
  }
}

void RunLoopGuiImpl::run() {
  _stop_flag = false;
  bool continue_flag = true;
  do {
    pollfd poll_fds[2] = {{_event_fd, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t nbr_fds = 1;
    if (_source_ptr != nullptr && _source_ptr->get_fd() >= 0) {
      poll_fds[1].fd = _source_ptr->get_fd();
      nbr_fds = 2;
    }
    _waiting_flag = true;
    const int nbr_polled = ::poll(poll_fds, nbr_fds, POLL_MS);
    _waiting_flag = false;
    const int nbr_ready = nbr_polled > 0 && (poll_fds[0].revents & POLLIN) != 0 ? 1 : 0;
    // Take one request, if any.
    int count = _custom_msg_count;
    while (count > 0) {
      const int seen = _custom_msg_count.cas(count - 1, count);
      if (seen == count) {
        break;
      }
      count = seen;
    }
    if (count > 0) {
      _parent.req_process();
    }
    if (nbr_ready > 0) {
      std::uint64_t val = 0;
      if (::read(_event_fd, &val, sizeof(val)) == static_cast<ssize_t>(sizeof(val))) {
        if (_quit_flag.exchange(false)) {
          _current_processed_msg = Msg_QUIT;
          _stop_flag = true;
          continue_flag = false;
        } else {
          // The wake-up has no handler of its own: it only ended the wait.
          _current_processed_msg = Msg_WAKE_UP;
          if (_stop_flag) {
            continue_flag = false;
          }
        }
      }
    }
    _current_processed_msg = Msg_NONE;
    // Also after a time-out: the platform may hold messages it read from
    // its descriptor already.
    if (continue_flag) {
      pump_source();
    }
  } while (continue_flag);
  _stop_flag = false;
}

void RunLoopGuiImpl::stop() {
  _quit_flag = true;
  wake();
}

void RunLoopGuiImpl::signal() {
  kiv::conc::AtomicIntOp_exec(_custom_msg_count, kiv::conc::AioAdd<int>(1));
  int nbr_to_swallow = _nbr_wake_ups_to_swallow;
  while (nbr_to_swallow > 0) {
    if (_nbr_wake_ups_to_swallow.compare_exchange_weak(nbr_to_swallow, nbr_to_swallow - 1)) {
      return;
    }
  }
  wake();
}

void RunLoopGuiImpl::wake() {
  const std::uint64_t one = 1;
  if (::write(_event_fd, &one, sizeof(one)) != static_cast<ssize_t>(sizeof(one))) {
    // The 50 ms poll still serves the request.
    KIV_LOG_ERR("signal(): PostMessageW() failed. Returned Windows error code 0x%1rm8w0X%.", errno);
  }
}

void RunLoopGuiImpl::pump_source() {
  GuiMsg msg;
  while (_source_ptr != nullptr && _source_ptr->fetch(msg)) {
    _current_processed_msg = msg._code;
    if (_accelerator_ptr != nullptr && _accelerator_ptr->translate(msg)) {
      _current_processed_msg = Msg_NONE;
      continue;
    }
    const int result = _source_ptr->dispatch(msg);
    handle_crumb_event(result, msg);
    _current_processed_msg = Msg_NONE;
  }
}

double RunLoopGuiImpl::get_time() const { return kiv::sys::TimerReliable::use_instance().get(); }

void RunLoopGuiImpl::handle_crumb_event(int flag, const GuiMsg &msg) {
  if (_crumb_proc != nullptr && flag == 0 && is_key_msg(msg._code)) {
    _crumb_proc(msg, _crumb_user_data_ptr);
  }
}

bool RunLoopGuiImpl::is_key_msg(std::uint32_t code) {
  switch (code) {
  case Msg_KEY_DOWN:
  case Msg_KEY_UP:
  case Msg_CHAR:
  case Msg_SYS_KEY_DOWN:
  case Msg_SYS_KEY_UP:
  case Msg_UNICHAR:
    return true;
  default:
    return false;
  }
}

} // namespace kiv::task
