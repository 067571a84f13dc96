#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/task/AcceleratorInterface.h"

#include <atomic>
#include <cstdint>

namespace kiv::task {

class RunLoopGui;

// The GUI thread's wait: an eventfd polled with a 50 ms bound. Other
// threads wake it by counting a request and writing the eventfd; the poll
// bound serves a request even when its wake-up got lost. The GUI framework
// binds its hooks: the platform's message source (its descriptor joins the
// poll), the accelerator and the crumb procedure.
class RunLoopGuiImpl {
public:
  // Message codes the hooks know.
  enum Msg : std::uint32_t {
    Msg_NONE = 0,
    Msg_QUIT = 0x0012,
    Msg_KEY_DOWN = 256,
    Msg_KEY_UP = 257,
    Msg_CHAR = 258,
    Msg_SYS_KEY_DOWN = 260,
    Msg_SYS_KEY_UP = 261,
    Msg_UNICHAR = 265,
    Msg_TIMER = 275,
    Msg_WAKE_UP = 0xC000, // the loop's own wake-up
  };

  // Called for key messages that nobody handled.
  using CrumbProc = void (*)(const GuiMsg &msg, void *user_data_ptr);

  // Longest wait for input, in milliseconds.
  static constexpr int POLL_MS = 50;

  explicit RunLoopGuiImpl(RunLoopGui &parent);
  virtual ~RunLoopGuiImpl();
  RunLoopGuiImpl(const RunLoopGuiImpl &) = delete;
  RunLoopGuiImpl &operator=(const RunLoopGuiImpl &) = delete;

  void bind(AcceleratorInterface &accelerator);
  void unbind(AcceleratorInterface &accelerator);
  void bind_crumb(CrumbProc crumb_proc, void *user_data_ptr);
  void *get_crumb_user_data_ptr() const { return _crumb_user_data_ptr; }
  // The platform's message source, one at a time; unbind clears it.
  void bind_source(GuiMsgSource &source);
  void unbind_source(GuiMsgSource &source);

  // The GUI thread's loop; returns after quit.
  void run();
  // Any thread: makes run() return.
  void stop();
  // Any thread: asks for one dispatch pass.
  void signal();
  // Seconds of TimerReliable.
  double get_time() const;
  bool is_processing_timer_message() const { return _current_processed_msg == Msg_TIMER; }
  // Calls the crumb procedure for a key message when flag is 0.
  void handle_crumb_event(int flag, const GuiMsg &msg);

  // Tests: the next signal() counts its request but does not wake the poll,
  // as if the wake-up were lost.
  void swallow_next_wake_up() { ++_nbr_wake_ups_to_swallow; }
  // Tests: run() is in its poll, or about to enter it.
  bool is_waiting() const { return _waiting_flag; }

private:
  static bool is_key_msg(std::uint32_t code);
  // Takes and handles every message the source holds now.
  void pump_source();
  void wake();

  RunLoopGui &_parent;
  int _event_fd = -1;
  bool _stop_flag = false; // run() got the quit message
  AcceleratorInterface *_accelerator_ptr = nullptr;
  GuiMsgSource *_source_ptr = nullptr;
  kiv::conc::AtomicInt<int> _custom_msg_count{0}; // requests not yet served
  std::atomic<bool> _quit_flag{false};
  std::uint32_t _current_processed_msg = Msg_NONE;
  CrumbProc _crumb_proc = nullptr;
  void *_crumb_user_data_ptr = nullptr;
  std::atomic<int> _nbr_wake_ups_to_swallow{0};
  std::atomic<bool> _waiting_flag{false};
};

} // namespace kiv::task
