#pragma once

// The crash handler of both programs. Installed once early in a process's
// entry, it takes fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// on an alternate signal stack) and std::terminate (uncaught exceptions,
// bad_alloc, pure virtual calls), writes the four lines "Exception !!!",
// "Suspending...", "Suspended.", "Exiting." to the log file, sends an XML
// report of the fault and the process's threads, and ends the process with
// _exit(255).
//
// Everything on the crash path is async-signal-safe: buffers are reserved
// at create, no lock is taken, no memory allocated, the logger is not
// called (the lines go to the log file's own descriptor with write). The
// engine sends the report on "<prefix>.port.crash_report" in PrintIpc's
// pieces (256 bytes, the last one ending with a zero byte) and framing; the
// main program writes it into its log file.
//
// Report (two spaces per level, symbol names as found, XML-escaped):
//   <?xml version="1.0"?>
//   <list>
//     <exception><type/>[<codes/>]</exception>
//     <threads><thread><mach_port/><state><alive/>[<registers/><trace/>]
//     </state></thread>...</threads>
//   </list>

#include <cstdint>
#include <memory>
#include <string>

namespace kiv::tessor::client::mp {

class ExceptionHandler2 {
public:
  struct CodeTxt {
    std::uint32_t _code;
    const char *_txt_0; // null ends a table
  };

  // Longest symbol or file name written.
  static constexpr int MAXLEN = 1024;
  // Room for the report; a longer one is cut at the end of a thread.
  static constexpr std::uint32_t REPORT_CAPACITY = 512 * 1024;
  // Frames written per trace at most.
  static constexpr int MAX_FRAMES = 334;

  static const CodeTxt _exception_code_list[];
  static const CodeTxt _access_violation_flag_list[];

  // Creates the one handler and installs it: host_flag true writes the
  // report into the log file, false sends it to the main program on the
  // crash-report port named with prefix. The log file must be open. A second
  // call replaces the first handler.
  static ExceptionHandler2 &create(bool host_flag, const std::string &prefix);

  // Gives the calling thread an alternate signal stack, so that its stack
  // overflow reaches the handler. Threads of the shell call it when they
  // start; nothing without a handler. Freed when the thread ends.
  static void prepare_thread();

  // The text of a code in a table; "" when none matches.
  static const char *find_txt(const CodeTxt *table_ptr, std::uint32_t code);
  // The exception code of a signal and its si_code; 0 for none.
  static std::uint32_t code_of_signal(int sig, int si_code);

  virtual ~ExceptionHandler2();
  ExceptionHandler2(const ExceptionHandler2 &) = delete;
  ExceptionHandler2 &operator=(const ExceptionHandler2 &) = delete;

  // The crash path; never returns. sig 0 is a terminate (no context).
  [[noreturn]] void handle_exception(int sig, const void *info_ptr, const void *ucontext_ptr);

  // Writes the report into the reserved buffer; its length. Public for the
  // tests, which read a report without crashing.
  std::uint32_t dump(int sig, const void *info_ptr, const void *ucontext_ptr);
  const char *use_report() const { return _report.get(); }

private:
  class Writer;

  ExceptionHandler2(bool host_flag, const std::string &prefix);
  void init();
  void restore();
  void write_line(const char *txt_0) const;
  void send_report(std::uint32_t len) const;

  const bool _host_flag;
  int _log_fd = -1;
  // The crash-report port's socket address, made at create.
  std::unique_ptr<std::uint8_t[]> _addr;
  std::uint32_t _addr_len = 0;
  bool _addr_ok_flag = false;
  std::unique_ptr<char[]> _report;
  std::unique_ptr<void *[]> _frames;
  std::unique_ptr<char[]> _dir_buf; // getdents64 of /proc/self/task
};

} // namespace kiv::tessor::client::mp
