#include "kiv/odbg/Debugger.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcLogThinner.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/IpcPortRemote.h"
#include "kiv/task/IpcUnix.h"
#include "kiv/task/test/IpcTestUtil.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using kiv::odbg::Debugger;
using kiv::task::IpcData;
using kiv::task::IpcLogThinner;
using kiv::task::IpcPortLocal;
using kiv::task::IpcPortRemote;
using kiv::task::IpcUnix;
namespace it = kiv::task::ipctest;

const std::string NAME = "kiv.tessor.port.test";

std::string text_of(const IpcData &data) {
  return std::string(reinterpret_cast<const char *>(data.data()), data.size());
}

bool send_text(IpcPortRemote &port, const std::string &text) { return port.send(text.data(), text.size()); }

std::string socket_path(const std::string &name) {
  std::string path;
  std::string lock_path;
  EXPECT_EQ(IpcUnix::make_paths(name, path, lock_path), 0);
  return path;
}

// A raw client of a port: writes whatever bytes a test wants, framing or not.
class RawWriter {
public:
  explicit RawWriter(const std::string &name) {
    _fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    const socklen_t len = IpcUnix::fill_addr(&addr, socket_path(name));
    _ok_flag = (_fd >= 0 && connect(_fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0);
  }
  ~RawWriter() { close(); }
  bool ok() const { return _ok_flag; }
  void write_bytes(const std::vector<std::uint8_t> &bytes) {
    ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  void close() {
    if (_fd >= 0) {
      ::close(_fd);
      _fd = -1;
    }
  }

private:
  int _fd = -1;
  bool _ok_flag = false;
};

// ---- IpcData

TEST(IpcData, a_default_message_is_empty) {
  const IpcData data;
  EXPECT_EQ(data.data(), nullptr);
  EXPECT_EQ(data.size(), 0u);
}

TEST(IpcData, copies_share_the_block_until_the_last_one_goes) {
  auto *block = new std::uint8_t[3]{1, 2, 3};
  auto first = std::make_unique<IpcData>(block, 3);
  IpcData copy(*first);
  IpcData assigned;
  assigned = copy;
  assigned = assigned;
  first.reset();
  EXPECT_EQ(copy.data(), block);
  EXPECT_EQ(assigned.data(), block);
  EXPECT_EQ(assigned.size(), 3u);
  EXPECT_EQ(copy.data()[2], 3);
  // Replacing the last holders frees the block (the sanitizer sees a leak or a double free).
  IpcData other(new std::uint8_t[1]{9}, 1);
  copy = other;
  assigned = IpcData();
  EXPECT_EQ(copy.data()[0], 9);
  EXPECT_EQ(assigned.data(), nullptr);
}

TEST(IpcData, a_block_of_zero_size_gives_an_empty_message_and_is_freed) {
  const IpcData data(new std::uint8_t[4], 0);
  EXPECT_EQ(data.data(), nullptr);
  EXPECT_EQ(data.size(), 0u);
  const IpcData no_block(nullptr, 7);
  EXPECT_EQ(no_block.data(), nullptr);
  EXPECT_EQ(no_block.size(), 0u);
}

// ---- opening and naming

TEST(IpcPort, a_remote_port_opened_before_its_local_port_connects_once_it_appears) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  std::atomic<bool> open_flag{false};
  std::thread writer([&] {
    IpcPortRemote remote(NAME);
    open_flag = true;
    send_text(remote, "first");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(open_flag);
  kiv::test::LogCapture cap;
  IpcPortLocal local(NAME, true);
  EXPECT_TRUE(cap.contains("ctor(): Opened named pipe \"" + NAME + "\""));
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "first");
  writer.join();
}

TEST(IpcPort, the_socket_lies_in_a_folder_only_its_user_may_enter) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  struct stat st;
  ASSERT_EQ(lstat(dir.pipes().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  ASSERT_EQ(lstat((dir.pipes() + "/" + NAME).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST(IpcPort, a_folder_open_to_others_is_closed_and_one_of_another_user_refused) {
  it::RuntimeDir dir;
  ASSERT_EQ(mkdir(dir.pipes().c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.pipes().c_str(), 0777), 0);
  {
    IpcPortLocal local(NAME, true);
  }
  struct stat st;
  ASSERT_EQ(lstat(dir.pipes().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (geteuid() != 0) {
    GTEST_SKIP() << "handing the folder to another user needs root";
  }
  ASSERT_EQ(chown(dir.pipes().c_str(), 65534, 65534), 0);
  EXPECT_THROW(IpcPortLocal(NAME, true), std::runtime_error);
}

TEST(IpcPort, a_second_local_port_of_a_live_name_raises_and_the_name_is_free_again_after_it) {
  it::RuntimeDir dir;
  auto first = std::make_unique<IpcPortLocal>(NAME, true);
  {
    kiv::test::LogCapture cap;
    try {
      IpcPortLocal second(NAME, true);
      FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::task::IpcPortLocalImpl::ctor(): CreateNamedPipe() failed.");
    }
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
    EXPECT_TRUE(cap.contains("ctor(): CreateNamedPipeA() failed (\"" + dir.pipes() + "/" + NAME +
                             "\"). Returned Windows error code 0x0000000B."));
  }
  // The failed attempt left the live port alone.
  {
    IpcPortRemote remote(NAME);
    send_text(remote, "still here");
    IpcData data;
    ASSERT_TRUE(first->recv(data, 10.0));
    EXPECT_EQ(text_of(data), "still here");
  }
  first.reset();
  EXPECT_NO_THROW(IpcPortLocal(NAME, true));
}

TEST(IpcPort, the_socket_file_of_a_dead_port_is_replaced_and_its_writers_wait_for_the_new_one) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  ASSERT_EQ(mkdir(dir.pipes().c_str(), 0700), 0);
  {
    // What a killed reader leaves: a socket file that refuses connections.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr;
    const socklen_t len = IpcUnix::fill_addr(&addr, socket_path(NAME));
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr *>(&addr), len), 0);
    ::close(fd);
  }
  std::thread writer([&] {
    IpcPortRemote remote(NAME);
    send_text(remote, "after the dead one");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  IpcPortLocal local(NAME, true);
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "after the dead one");
  writer.join();
}

TEST(IpcPort, names_that_leave_the_folder_or_overflow_a_socket_address_fail_both_ends) {
  it::RuntimeDir dir;
  const std::string bad_names[] = {"", "a/b", "..", ".hidden", std::string(120, 'n')};
  for (const auto &name : bad_names) {
    SCOPED_TRACE(name);
    kiv::test::LogCapture cap;
    try {
      IpcPortLocal local(name, true);
      ADD_FAILURE() << "local port created";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::task::IpcPortLocalImpl::ctor(): CreateNamedPipe() failed.");
    }
    try {
      IpcPortRemote remote(name);
      ADD_FAILURE() << "remote port created";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::task::IpcPortRemoteImpl::ctor(): error creating the remote port");
    }
    EXPECT_TRUE(cap.contains("CreateNamedPipeA() failed"));
  }
}

// ---- messages

TEST(IpcPort, messages_of_any_size_arrive_whole_in_order_one_per_recv) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  const std::vector<std::uint32_t> sizes = {0, 1, 511, 100000, 0, 3 << 20, 2};
  std::thread writer([&] {
    IpcPortRemote remote(NAME);
    for (std::size_t m = 0; m < sizes.size(); ++m) {
      std::vector<std::uint8_t> msg(sizes[m]);
      for (std::uint32_t i = 0; i < sizes[m]; ++i) {
        msg[i] = static_cast<std::uint8_t>(i * 7 + m);
      }
      EXPECT_TRUE(remote.send(msg.data(), msg.size()));
    }
  });
  for (std::size_t m = 0; m < sizes.size(); ++m) {
    SCOPED_TRACE(m);
    IpcData data;
    ASSERT_TRUE(local.recv(data, 10.0));
    ASSERT_EQ(data.size(), sizes[m]);
    if (sizes[m] == 0) {
      EXPECT_EQ(data.data(), nullptr);
    }
    bool same_flag = true;
    for (std::uint32_t i = 0; i < sizes[m] && same_flag; ++i) {
      same_flag = (data.data()[i] == static_cast<std::uint8_t>(i * 7 + m));
    }
    EXPECT_TRUE(same_flag);
  }
  writer.join();
}

TEST(IpcPort, recv_on_a_quiet_port_times_out_and_the_next_message_comes_with_the_next_recv) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  IpcPortRemote remote(NAME);
  ASSERT_TRUE(send_text(remote, "one"));
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(local.recv(data, 0.5));
  EXPECT_GE(it::seconds_since(start), 0.49);
  EXPECT_EQ(text_of(data), "one");
  ASSERT_TRUE(send_text(remote, "two"));
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "two");
}

TEST(IpcPort, a_message_cut_by_a_time_out_goes_on_with_the_next_recv) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  RawWriter raw(NAME);
  ASSERT_TRUE(raw.ok());
  raw.write_bytes({0, 0, 0, 5, 'h', 'e'});
  IpcData data;
  EXPECT_FALSE(local.recv(data, 0.1));
  raw.write_bytes({'l', 'l', 'o'});
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "hello");
}

TEST(IpcPort, a_waiting_writer_is_served_once_the_current_one_left) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  auto first = std::make_unique<IpcPortRemote>(NAME);
  ASSERT_TRUE(send_text(*first, "from the first"));
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  IpcPortRemote second(NAME);
  ASSERT_TRUE(send_text(second, "from the second"));
  EXPECT_FALSE(local.recv(data, 0.1));
  first.reset();
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "from the second");
}

// ---- writers that die or misbehave

TEST(IpcPort, a_killed_writer_is_logged_and_a_new_writer_connects_under_the_same_name) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  it::Peer first({"writer", NAME, "3"});
  ASSERT_TRUE(first.started());
  IpcData data;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(local.recv(data, 20.0));
    EXPECT_EQ(text_of(data), "w" + std::to_string(i));
  }
  first.kill();
  kiv::test::LogCapture cap;
  it::Peer second({"writer", NAME, "1"});
  ASSERT_TRUE(local.recv(data, 20.0));
  EXPECT_EQ(text_of(data), "w0");
  bool found_flag = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("disconnect(): Closed named pipe \"" + NAME + "\"") != std::string::npos) {
      EXPECT_EQ(line.level, Debugger::Level_INFO);
      found_flag = true;
    }
  }
  EXPECT_TRUE(found_flag);
}

TEST(IpcPort, a_writer_that_breaks_the_framing_is_dropped_and_the_next_writer_served) {
  struct Case {
    const char *what_0;
    std::vector<std::uint8_t> bytes;
    const char *log_0;
  };
  const Case cases[] = {
      {"length above 1 GiB", {0x40, 0x00, 0x00, 0x01}, "Message of 1073741825 bytes on named pipe"},
      {"no length at all", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, "Message of 4294967295 bytes"},
      {"1 GiB announced, 10 bytes sent", {0x40, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "left inside a message (10 of 1073741824 bytes)"},
      {"half a header", {0x00, 0x00}, "left inside a message header (2 of 4 bytes)"},
      {"a short message", {0x00, 0x00, 0x00, 0x08, 'a', 'b'}, "left inside a message (2 of 8 bytes)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what_0);
    it::RuntimeDir dir;
    it::Watchdog dog;
    IpcPortLocal local(NAME, true);
    kiv::test::LogCapture cap;
    {
      RawWriter raw(NAME);
      ASSERT_TRUE(raw.ok());
      raw.write_bytes(c.bytes);
    }
    IpcPortRemote good(NAME);
    ASSERT_TRUE(send_text(good, "good"));
    IpcData data;
    ASSERT_TRUE(local.recv(data, 10.0));
    EXPECT_EQ(text_of(data), "good");
    EXPECT_TRUE(cap.contains(c.log_0));
    EXPECT_TRUE(cap.contains("disconnect(): Closed named pipe"));
  }
}

TEST(IpcPort, a_writer_that_leaves_without_a_byte_ends_recv_early_with_a_log_line) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  kiv::test::LogCapture cap;
  {
    IpcPortRemote remote(NAME);
  }
  IpcData data;
  EXPECT_FALSE(local.recv(data, 10.0));
  EXPECT_TRUE(cap.contains("connect_sync(): ConnectNamedPipe() returned ERROR_NO_DATA."));
  IpcPortRemote next(NAME);
  ASSERT_TRUE(send_text(next, "next"));
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "next");
}

TEST(IpcLogThinner, logs_the_first_thousand_then_every_thousandth_then_every_ten_thousandth) {
  IpcLogThinner thinner;
  long nbr_logged = 0;
  std::vector<long> announced;
  std::vector<long> logged_past_1000;
  for (long c = 1; c <= 100000; ++c) {
    const IpcLogThinner::Verdict v = thinner.next();
    nbr_logged += v.log_flag ? 1 : 0;
    if (v.announce_flag) {
      announced.push_back(c);
      EXPECT_EQ(v.step, 1000);
    }
    if (v.log_flag && c > 1000) {
      logged_past_1000.push_back(c);
    }
  }
  EXPECT_EQ(announced, std::vector<long>{1000});
  const std::vector<long> expected = {2000,  3000,  4000,  5000,  6000,  7000,  8000,  9000,  10000,
                                      20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000};
  EXPECT_EQ(logged_past_1000, expected);
  EXPECT_EQ(nbr_logged, 1000 + 18);
}

TEST(IpcPort, a_writer_of_another_user_is_refused_and_logged) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "connecting as another user needs root";
  }
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  // Open the way for the stranger: only the uid check stands.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(dir.pipes().c_str(), 0711), 0);
  ASSERT_EQ(chmod(socket_path(NAME).c_str(), 0777), 0);
  kiv::test::LogCapture cap;
  // The child only makes system calls: other threads may hold locks.
  sockaddr_un addr;
  const socklen_t len = IpcUnix::fill_addr(&addr, socket_path(NAME));
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) {
      _exit(2);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) != 0) {
      _exit(3);
    }
    const std::uint8_t msg[] = {0, 0, 0, 3, 'b', 'a', 'd'};
    [[maybe_unused]] const ssize_t n = ::send(fd, msg, sizeof(msg), MSG_NOSIGNAL);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  IpcData data;
  EXPECT_FALSE(local.recv(data, 0.3));
  EXPECT_TRUE(
      cap.contains("IpcPortLocalImpl::connect_sync(): Refused a writer of user 65534 on named pipe \"" + NAME + "\"."));
  IpcPortRemote good(NAME);
  ASSERT_TRUE(send_text(good, "mine"));
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "mine");
}

TEST(IpcPort, a_send_to_a_dead_reader_fails_and_is_logged_once) {
  it::RuntimeDir dir;
  auto local = std::make_unique<IpcPortLocal>(NAME, true);
  IpcPortRemote remote(NAME);
  IpcData data;
  ASSERT_TRUE(send_text(remote, "alive"));
  ASSERT_TRUE(local->recv(data, 10.0));
  local.reset();
  kiv::test::LogCapture cap;
  EXPECT_FALSE(send_text(remote, "gone"));
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
  EXPECT_TRUE(cap.contains("IpcPortLocal " + NAME + " : broken pipe"));
  EXPECT_FALSE(send_text(remote, "still gone"));
  EXPECT_EQ(cap.lines().size(), 1u);
}

TEST(IpcPort, a_message_over_1_GiB_is_not_sent_and_the_port_stays_usable) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  IpcPortRemote remote(NAME);
  kiv::test::LogCapture cap;
  const std::uint8_t byte = 0;
  EXPECT_FALSE(remote.send(&byte, (std::size_t(1) << 30) + 1));
  EXPECT_TRUE(cap.contains("IpcPortLocal " + NAME + " : too much write"));
  ASSERT_TRUE(send_text(remote, "fits"));
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), "fits");
}

// ---- closing

TEST(IpcPort, closing_wakes_a_blocked_recv_and_every_later_one_returns_at_once) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  IpcPortRemote remote(NAME);
  ASSERT_TRUE(send_text(remote, "before"));
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  std::atomic<int> result{-1};
  std::thread reader([&] {
    IpcData d;
    result = local.recv(d, 0) ? 1 : 0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(result, -1);
  local.close();
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(local.is_closed());
  EXPECT_FALSE(local.recv(data, 0));
  // The writer is cut off rather than left filling a buffer nobody reads.
  EXPECT_TRUE(it::wait_until([&] { return !send_text(remote, "after"); }));
}

TEST(IpcPort, closing_wakes_a_wait_for_the_first_writer) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortLocal local(NAME, true);
  std::thread waiter([&] { local.wait_connect(0); });
  std::thread reader([&] {
    IpcData d;
    EXPECT_FALSE(local.recv(d, 0));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  local.close();
  waiter.join();
  reader.join();
}

TEST(IpcPort, destroying_a_port_lets_a_blocked_recv_return_first) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  auto local = std::make_unique<IpcPortLocal>(NAME, true);
  std::atomic<bool> returned_flag{false};
  std::thread reader([&, port_ptr = local.get()] {
    IpcData d;
    EXPECT_FALSE(port_ptr->recv(d, 0));
    returned_flag = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  local.reset();
  EXPECT_TRUE(it::wait_until([&] { return returned_flag.load(); }));
  reader.join();
}

} // namespace
