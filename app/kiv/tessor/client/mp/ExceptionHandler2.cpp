#include "kiv/tessor/client/mp/ExceptionHandler2.h"

#include "kiv/sys/ThreadMgr.h"

#include "kiv/sys/win32/ExceptionHandler.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/task/IpcUnix.h"
#include "kiv/util/LogMgr.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

// What a fault hands to the process's hook: the signal, its information
// and the interrupted context.
namespace kiv::sys::win32 {
struct ExceptionPointers {
  int _sig;
  const siginfo_t *_info_ptr;
  const void *_ucontext_ptr;
};
} // namespace kiv::sys::win32

namespace kiv::tessor::client::mp {

namespace {

constexpr std::uint32_t CODE_ACCESS_VIOLATION = 0xC0000005;
constexpr std::uint32_t CODE_IN_PAGE_ERROR = 0xC0000006;
constexpr int PIECE_LEN = 256; // PrintIpc::BUF_LEN
constexpr std::size_t ALT_STACK_SIZE = 128 * 1024;
constexpr int DIR_BUF_SIZE = 16 * 1024;
constexpr int HANDLED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::atomic<ExceptionHandler2 *> instance_ptr{nullptr};
// The thread handling a crash; 0 while none is.
std::atomic<pid_t> handling_tid{0};

pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void on_signal(int sig, siginfo_t *info_ptr, void *ucontext_ptr) {
  ExceptionHandler2 *const handler_ptr = instance_ptr.load();
  if (handler_ptr == nullptr) {
    _exit(255);
  }
  handler_ptr->handle_exception(sig, info_ptr, ucontext_ptr);
}

[[noreturn]] void on_terminate() {
  ExceptionHandler2 *const handler_ptr = instance_ptr.load();
  if (handler_ptr == nullptr) {
    _exit(255);
  }
  handler_ptr->handle_exception(0, nullptr, nullptr);
}

std::int32_t on_hook(kiv::sys::win32::ExceptionPointers *ex_ptr) {
  ExceptionHandler2 *const handler_ptr = instance_ptr.load();
  if (handler_ptr == nullptr || ex_ptr == nullptr) {
    return 0;
  }
  handler_ptr->handle_exception(ex_ptr->_sig, ex_ptr->_info_ptr, ex_ptr->_ucontext_ptr);
}

// The calling thread's alternate signal stack, disabled and freed when the
// thread ends.
class AltStack {
public:
  AltStack() : _mem(new char[ALT_STACK_SIZE]) {
    stack_t st{};
    st.ss_sp = _mem.get();
    st.ss_size = ALT_STACK_SIZE;
    sigaltstack(&st, nullptr);
  }
  ~AltStack() {
    stack_t st{};
    st.ss_flags = SS_DISABLE;
    sigaltstack(&st, nullptr);
  }
  AltStack(const AltStack &) = delete;
  AltStack &operator=(const AltStack &) = delete;

private:
  std::unique_ptr<char[]> _mem;
};

void write_all(int fd, const char *data_ptr, std::size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(fd, data_ptr, len);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    data_ptr += n;
    len -= static_cast<std::size_t>(n);
  }
}

bool send_all(int fd, const std::uint8_t *data_ptr, std::size_t len) {
  while (len > 0) {
    const ssize_t n = ::send(fd, data_ptr, len, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data_ptr += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

// Threads go on logging while a crash is handled (they cannot be
// suspended), and the logger writes at its own file offset: it would write
// over the crash lines appended after it. Every other descriptor of the log
// file appends from now on, so each write lands at the end.
void share_log_end(int log_fd) {
  struct stat log_st{};
  if (log_fd < 0 || fstat(log_fd, &log_st) != 0) {
    return;
  }
  DIR *dir_ptr = opendir("/proc/self/fd");
  if (dir_ptr == nullptr) {
    return;
  }
  while (const dirent *ent_ptr = readdir(dir_ptr)) {
    const int fd = std::atoi(ent_ptr->d_name);
    struct stat st{};
    if (ent_ptr->d_name[0] < '0' || ent_ptr->d_name[0] > '9' || fd == log_fd || fd == dirfd(dir_ptr) ||
        fstat(fd, &st) != 0 || st.st_dev != log_st.st_dev || st.st_ino != log_st.st_ino) {
      continue;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
      fcntl(fd, F_SETFL, flags | O_APPEND);
    }
  }
  closedir(dir_ptr);
}

} // namespace

// Formats into the reserved buffer; stops quietly at its end.
class ExceptionHandler2::Writer {
public:
  Writer(char *buf_ptr, std::uint32_t capacity) : _buf_ptr(buf_ptr), _capacity(capacity) {}

  std::uint32_t size() const { return _len; }
  void truncate(std::uint32_t len) { _len = len; }
  bool has_room(std::uint32_t len) const { return _len + len <= _capacity; }

  Writer &txt(const char *txt_0) {
    while (*txt_0 != '\0' && _len < _capacity) {
      _buf_ptr[_len++] = *txt_0++;
    }
    return *this;
  }
  // Text from symbols and paths, escaped for XML, at most MAXLEN bytes.
  Writer &esc(const char *txt_0) {
    for (int i = 0; txt_0[i] != '\0' && i < MAXLEN; ++i) {
      switch (txt_0[i]) {
      case '"': txt("&quot;"); break;
      case '&': txt("&amp;"); break;
      case '\'': txt("&apos;"); break;
      case '<': txt("&lt;"); break;
      case '>': txt("&gt;"); break;
      default:
        if (_len < _capacity) {
          _buf_ptr[_len++] = txt_0[i];
        }
      }
    }
    return *this;
  }
  // Upper-case hexadecimal, at least min_digits digits.
  Writer &hex(std::uint64_t val, int min_digits) {
    char tmp[16];
    int n = 0;
    do {
      tmp[n++] = "0123456789ABCDEF"[val & 0xF];
      val >>= 4;
    } while (val != 0 && n < 16);
    while (n < min_digits && n < 16) {
      tmp[n++] = '0';
    }
    while (n > 0 && _len < _capacity) {
      _buf_ptr[_len++] = tmp[--n];
    }
    return *this;
  }
  Writer &dec(std::int64_t val) {
    char tmp[24];
    int n = 0;
    std::uint64_t u = val < 0 ? 0 - static_cast<std::uint64_t>(val) : static_cast<std::uint64_t>(val);
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (val < 0) {
      tmp[n++] = '-';
    }
    while (n > 0 && _len < _capacity) {
      _buf_ptr[_len++] = tmp[--n];
    }
    return *this;
  }

private:
  char *_buf_ptr;
  std::uint32_t _capacity;
  std::uint32_t _len = 0;
};

const ExceptionHandler2::CodeTxt ExceptionHandler2::_exception_code_list[] = {
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},
    {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0x80000001, "EXCEPTION_GUARD_PAGE"},
    {0xC0000008, "EXCEPTION_INVALID_HANDLE"},
    {0x00000064, "PURE_VIRTUAL_CALL"},
    {0x00000065, "INVALID_PARAMETER"},
    // What abort() raises.
    {0x40000015, "STATUS_FATAL_APP_EXIT"},
    {0, nullptr},
};

const ExceptionHandler2::CodeTxt ExceptionHandler2::_access_violation_flag_list[] = {
    {0, "READ"},
    {1, "WRITE"},
    {8, "EXEC"},
    {0, nullptr},
};

const char *ExceptionHandler2::find_txt(const CodeTxt *table_ptr, std::uint32_t code) {
  for (; table_ptr->_txt_0 != nullptr; ++table_ptr) {
    if (table_ptr->_code == code) {
      return table_ptr->_txt_0;
    }
  }
  return "";
}

std::uint32_t ExceptionHandler2::code_of_signal(int sig, int si_code) {
  switch (sig) {
  case SIGSEGV:
    return CODE_ACCESS_VIOLATION;
  case SIGBUS:
    return si_code == BUS_ADRALN ? 0x80000002 : CODE_IN_PAGE_ERROR;
  case SIGILL:
    return si_code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
  case SIGFPE:
    switch (si_code) {
    case FPE_INTDIV: return 0xC0000094;
    case FPE_INTOVF: return 0xC0000095;
    case FPE_FLTDIV: return 0xC000008E;
    case FPE_FLTOVF: return 0xC0000091;
    case FPE_FLTUND: return 0xC0000093;
    case FPE_FLTRES: return 0xC000008F;
    case FPE_FLTSUB: return 0xC000008C;
    default: return 0xC0000090;
    }
  case SIGABRT:
    return 0x40000015;
  default:
    return 0;
  }
}

ExceptionHandler2 &ExceptionHandler2::create(bool host_flag, const std::string &prefix) {
  // Never destroyed: it must outlive every thread that may crash.
  auto *handler_ptr = new ExceptionHandler2(host_flag, prefix);
  instance_ptr.store(handler_ptr);
  handler_ptr->init();
  return *handler_ptr;
}

ExceptionHandler2::ExceptionHandler2(bool host_flag, const std::string &prefix)
    : _host_flag(host_flag), _addr(new std::uint8_t[sizeof(sockaddr_un)]), _report(new char[REPORT_CAPACITY]),
      _frames(new void *[MAX_FRAMES + 16]), _dir_buf(new char[DIR_BUF_SIZE]) {
  const std::string log_path = kiv::util::LogMgr::use_instance().get_filename();
  if (!log_path.empty()) {
    _log_fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    share_log_end(_log_fd);
  }
  std::string sock_path;
  std::string lock_path;
  if (kiv::task::IpcUnix::make_paths(make_port_name(prefix, PORT_CRASH_REPORT), sock_path, lock_path) == 0) {
    _addr_len = kiv::task::IpcUnix::fill_addr(_addr.get(), sock_path);
    _addr_ok_flag = true;
  }
  // The first call loads the unwinder, which must not happen in a handler.
  backtrace(_frames.get(), 1);
}

ExceptionHandler2::~ExceptionHandler2() {
  restore();
  if (_log_fd >= 0) {
    ::close(_log_fd);
  }
}

void ExceptionHandler2::init() {
  prepare_thread();
  // Threads started from now on get their signal stack first thing.
  kiv::sys::ThreadMgr::set_thread_start_hook(&ExceptionHandler2::prepare_thread);
  struct sigaction sa{};
  sa.sa_sigaction = &on_signal;
  sigemptyset(&sa.sa_mask);
  // NODEFER: a fault inside the handler enters it again and ends the process
  // at once, instead of the kernel's default action.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  for (const int sig : HANDLED_SIGNALS) {
    sigaction(sig, &sa, nullptr);
  }
  std::set_terminate(&on_terminate);
  kiv::sys::win32::ExceptionHandler::set(&on_hook);
}

void ExceptionHandler2::restore() {
  if (instance_ptr.load() != this) {
    return;
  }
  struct sigaction sa{};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (const int sig : HANDLED_SIGNALS) {
    sigaction(sig, &sa, nullptr);
  }
  kiv::sys::ThreadMgr::set_thread_start_hook(nullptr);
  instance_ptr.store(nullptr);
}

void ExceptionHandler2::prepare_thread() {
  if (instance_ptr.load() == nullptr) {
    return;
  }
  static thread_local std::unique_ptr<AltStack> alt_stack_aptr;
  if (alt_stack_aptr == nullptr) {
    alt_stack_aptr = std::make_unique<AltStack>();
  }
}

void ExceptionHandler2::write_line(const char *txt_0) const {
  if (_log_fd < 0) {
    return;
  }
  char line[128];
  Writer w(line, sizeof(line));
  w.txt("ExceptionHandler2 ").txt(txt_0).txt("\n");
  write_all(_log_fd, line, w.size());
}

void ExceptionHandler2::handle_exception(int sig, const void *info_ptr, const void *ucontext_ptr) {
  const pid_t self = current_tid();
  pid_t expected = 0;
  if (!handling_tid.compare_exchange_strong(expected, self)) {
    if (expected == self) {
      _exit(255); // a fault in the crash path itself
    }
    for (;;) {
      pause(); // the handling thread ends the process
    }
  }
  write_line("Exception !!!");
  // Threads cannot be suspended here; the lines keep their place.
  write_line("Suspending...");
  write_line("Suspended.");
  const std::uint32_t len = dump(sig, info_ptr, ucontext_ptr);
  if (_host_flag) {
    if (_log_fd >= 0) {
      write_all(_log_fd, _report.get(), len);
    }
  } else {
    send_report(len);
  }
  write_line("Exiting.");
  _exit(255);
}

std::uint32_t ExceptionHandler2::dump(int sig, const void *info_ptr, const void *ucontext_ptr) {
  const auto *info = static_cast<const siginfo_t *>(info_ptr);
  const auto *uc = static_cast<const ucontext_t *>(ucontext_ptr);
  // The end of the text is kept free, so that a cut report still closes.
  constexpr std::uint32_t TAIL = 64;
  Writer w(_report.get(), REPORT_CAPACITY - TAIL);
  w.txt("<?xml version=\"1.0\"?>\n").txt("<list>\n");

  const std::uint32_t code = sig == 0 ? 0 : code_of_signal(sig, info != nullptr ? info->si_code : 0);
  w.txt("  <exception>\n");
  w.txt("    <type>").txt(find_txt(_exception_code_list, code)).txt("</type>\n");
  if ((code == CODE_ACCESS_VIOLATION || code == CODE_IN_PAGE_ERROR) && info != nullptr) {
    std::uint32_t kind = 0;
    if (uc != nullptr) {
      const auto err = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
      kind = (err & 0x10) != 0 ? 8 : ((err & 0x2) != 0 ? 1 : 0);
    }
    w.txt("    <codes>").txt(find_txt(_access_violation_flag_list, kind)).txt(" at 0x");
    w.hex(reinterpret_cast<std::uintptr_t>(info->si_addr), 8).txt("</codes>\n");
  }
  w.txt("  </exception>\n");

  w.txt("  <threads>\n");
  const pid_t self = current_tid();
  if (uc != nullptr) {
    w.txt("    <thread>\n      <mach_port>").dec(self).txt("</mach_port>\n");
    w.txt("      <state>\n        <alive>false</alive>\n");
    static const struct {
      const char *_name_0;
      int _reg;
    } regs[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rdi", REG_RDI},
                {"rsi", REG_RSI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},
                {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                {"r15", REG_R15}, {"eflags", REG_EFL}, {"rip", REG_RIP}};
    w.txt("        <registers>\n");
    for (const auto &reg : regs) {
      w.txt("          <").txt(reg._name_0).txt(">0x");
      w.hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[reg._reg]), 8);
      w.txt("</").txt(reg._name_0).txt(">\n");
    }
    w.txt("        </registers>\n");
    // The unwinder was loaded at create; from here it walks through the
    // signal frame into the faulting code.
    const int nbr_frames = backtrace(_frames.get(), MAX_FRAMES);
    w.txt("        <trace>\n");
    for (int i = 0; i < nbr_frames; ++i) {
      void *const ip = _frames[i];
      if (ip == nullptr) {
        w.txt("          <item/>\n");
        continue;
      }
      w.txt("          <item>\n");
      Dl_info dl{};
      const bool found_flag = dladdr(ip, &dl) != 0;
      if (found_flag && dl.dli_fname != nullptr) {
        w.txt("            <obj>").esc(dl.dli_fname).txt("</obj>\n");
      } else {
        w.txt("            <obj/>\n");
      }
      if (found_flag && dl.dli_sname != nullptr) {
        w.txt("            <function>\n              <name demangled=\"false\">").esc(dl.dli_sname);
        w.txt("</name>\n              <ip>0x").hex(reinterpret_cast<std::uintptr_t>(ip), 8);
        w.txt("</ip>\n              <offset>+0x");
        w.hex(reinterpret_cast<std::uintptr_t>(ip) - reinterpret_cast<std::uintptr_t>(dl.dli_saddr), 1);
        w.txt("</offset>\n            </function>\n");
      } else {
        w.txt("            <function/>\n");
      }
      w.txt("          </item>\n");
    }
    w.txt("        </trace>\n");
    w.txt("      </state>\n    </thread>\n");
  }

  // The other threads, as the system lists them; their contexts cannot be
  // read from here, so they come without registers and trace.
  const int dir_fd = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    for (;;) {
      const long n = syscall(SYS_getdents64, dir_fd, _dir_buf.get(), DIR_BUF_SIZE);
      if (n <= 0) {
        break;
      }
      for (long pos = 0; pos < n;) {
        const auto *ent = reinterpret_cast<const struct dirent64 *>(_dir_buf.get() + pos);
        pos += ent->d_reclen;
        const char *name_0 = ent->d_name;
        if (name_0[0] < '0' || name_0[0] > '9') {
          continue;
        }
        long tid = 0;
        for (const char *c = name_0; *c >= '0' && *c <= '9'; ++c) {
          tid = tid * 10 + (*c - '0');
        }
        if (tid == self) {
          continue;
        }
        const std::uint32_t before = w.size();
        w.txt("    <thread>\n      <mach_port>").dec(tid).txt("</mach_port>\n");
        w.txt("      <state>\n        <alive>true</alive>\n      </state>\n    </thread>\n");
        if (!w.has_room(1)) {
          w.truncate(before);
        }
      }
    }
    ::close(dir_fd);
  }
  Writer tail(_report.get(), REPORT_CAPACITY);
  tail.truncate(w.size());
  tail.txt("  </threads>\n").txt("</list>\n");
  return tail.size();
}

void ExceptionHandler2::send_report(std::uint32_t len) const {
  if (!_addr_ok_flag) {
    return;
  }
  int fd = -1;
  // The main program's port is there while the engine runs; a short wait
  // covers a reader between two connections.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      return;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(_addr.get()), _addr_len) != 0) {
      ::close(fd);
      fd = -1;
      const timespec pause_ts{0, 10 * 1000 * 1000};
      nanosleep(&pause_ts, nullptr);
    }
  }
  if (fd < 0) {
    return;
  }
  // The report holds registers and stacks: only a reader of this user.
  ucred cred{};
  socklen_t cred_len = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_len) != 0 || cred.uid != geteuid()) {
    ::close(fd);
    return;
  }
  // Pieces of PIECE_LEN bytes; the last one ends with the zero byte.
  std::uint8_t frame[kiv::task::IpcUnix::HEADER_SIZE + PIECE_LEN];
  const char *text_ptr = _report.get();
  std::uint32_t left = len + 1;
  while (left > 0) {
    const std::uint32_t piece = left < PIECE_LEN ? left : PIECE_LEN;
    kiv::task::IpcUnix::encode_header(frame, piece);
    const std::uint32_t from_text = piece == left ? piece - 1 : piece;
    std::memcpy(frame + kiv::task::IpcUnix::HEADER_SIZE, text_ptr, from_text);
    if (piece == left) {
      frame[kiv::task::IpcUnix::HEADER_SIZE + piece - 1] = 0;
    }
    if (!send_all(fd, frame, kiv::task::IpcUnix::HEADER_SIZE + piece)) {
      break;
    }
    text_ptr += from_text;
    left -= piece;
  }
  ::close(fd);
}

} // namespace kiv::tessor::client::mp
