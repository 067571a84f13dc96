#include "kiv/odbg/Debugger.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/test/IpcTestUtil.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A letter followed by a number ("g12"); built by appending, since g++ 12
// warns falsely (-Wrestrict) on a literal put in front of a std::string.
std::string tagged(char letter, long nbr) {
  std::string txt(1, letter);
  txt += std::to_string(nbr);
  return txt;
}

using kiv::odbg::Debugger;
using kiv::task::IpcData;
using kiv::task::IpcPortBiDir;
namespace it = kiv::task::ipctest;

const std::string NAME = "kiv.tessor.port.vorl_com";

bool send_text(IpcPortBiDir &port, const std::string &text) { return port.send(text.data(), text.size()); }

int count_lines(const kiv::test::LogCapture &cap, const std::string &part) {
  int n = 0;
  for (const auto &line : cap.lines()) {
    n += (line.text.find(part) != std::string::npos) ? 1 : 0;
  }
  return n;
}

// A receiver thread as the users of a two-way port run it: it loops until
// the port is closed, keeping what arrives.
class Receiver {
public:
  explicit Receiver(IpcPortBiDir &port)
      : _thread([this, &port] {
          IpcData data;
          for (;;) {
            const IpcPortBiDir::Reply reply = port.recv(data, 0);
            if (reply == IpcPortBiDir::Reply_CONNECTION_CLOSED) {
              break;
            }
            if (reply == IpcPortBiDir::Reply_DATA_AVAILABLE) {
              const std::lock_guard<std::mutex> lock(_mutex);
              _texts.emplace_back(reinterpret_cast<const char *>(data.data()), data.size());
            }
          }
          _ended_flag = true;
        }) {}
  ~Receiver() {
    if (_thread.joinable()) {
      _thread.join();
    }
  }
  Receiver(const Receiver &) = delete;
  Receiver &operator=(const Receiver &) = delete;

  std::vector<std::string> texts() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _texts;
  }
  std::size_t count() const { return texts().size(); }
  void clear() {
    const std::lock_guard<std::mutex> lock(_mutex);
    _texts.clear();
  }
  bool ended() const { return _ended_flag; }
  void join() { _thread.join(); }

private:
  mutable std::mutex _mutex;
  std::vector<std::string> _texts;
  std::atomic<bool> _ended_flag{false};
  std::thread _thread;
};

TEST(IpcPortBiDir, HostAndGuestExchangeMessagesBothWaysAndClosingEndsBothReceivers) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  kiv::test::LogCapture cap;
  IpcPortBiDir host(NAME, true);
  std::unique_ptr<IpcPortBiDir> guest;
  std::thread guest_start([&] { guest = std::make_unique<IpcPortBiDir>(NAME, false); });
  host.wait_hand_shake();
  guest_start.join();
  Receiver host_rx(host);
  Receiver guest_rx(*guest);
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(send_text(host, tagged('h', i)));
    ASSERT_TRUE(send_text(*guest, tagged('g', i)));
  }
  ASSERT_TRUE(it::wait_until([&] { return host_rx.count() == 100 && guest_rx.count() == 100; }));
  const auto from_guest = host_rx.texts();
  const auto from_host = guest_rx.texts();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(from_guest[i], tagged('g', i));
    EXPECT_EQ(from_host[i], tagged('h', i));
  }
  host.close();
  guest->close();
  host_rx.join();
  guest_rx.join();
  guest.reset();
  for (const char *line_0 : {"Creating Bidir host ", "Waiting Bidir hand shake ", "Creating Bidir guest ",
                             "Releasing Bidir guest "}) {
    EXPECT_TRUE(cap.contains(line_0 + NAME)) << line_0;
  }
  EXPECT_TRUE(cap.contains("  hand shaking"));
}

TEST(IpcPortBiDir, AGuestStartedBeforeItsHostWaitsForTheHostPipe) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  std::atomic<bool> guest_ready{false};
  std::unique_ptr<IpcPortBiDir> guest;
  std::thread guest_start([&] {
    guest = std::make_unique<IpcPortBiDir>(NAME, false);
    guest_ready = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(guest_ready);
  IpcPortBiDir host(NAME, true);
  host.wait_hand_shake();
  guest_start.join();
  ASSERT_TRUE(send_text(host, "ping"));
  IpcData data;
  ASSERT_EQ(guest->recv(data, 10.0), IpcPortBiDir::Reply_DATA_AVAILABLE);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data.data()), data.size()), "ping");
  EXPECT_EQ(guest->recv(data, 0.05), IpcPortBiDir::Reply_TIME_OUT);
}

TEST(IpcPortBiDir, ASendBeforeTheHandShakeFailsAndIsLoggedOnce) {
  it::RuntimeDir dir;
  IpcPortBiDir host(NAME, true);
  kiv::test::LogCapture cap;
  EXPECT_FALSE(send_text(host, "too early"));
  EXPECT_FALSE(send_text(host, "still too early"));
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
  EXPECT_EQ(count_lines(cap, "Bidir host " + NAME + " send (MSG) failed (logged once)"), 1);
}

TEST(IpcPortBiDir, ClosingWakesAHostWaitingForItsGuest) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  IpcPortBiDir host(NAME, true);
  std::thread controller([&] { host.wait_hand_shake(); });
  Receiver rx(host);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host.close();
  controller.join();
  rx.join();
  EXPECT_TRUE(rx.ended());
  EXPECT_FALSE(send_text(host, "nobody"));
}

// The whole life of the engine's port: the host process starts the guest
// program, they talk, the guest dies and is started again, and the host
// reconnects on the same object.
TEST(IpcPortBiDir, AHostReconnectsToARestartedGuestProcessAndTrafficResumes) {
  constexpr int COUNT = 1000;
  it::RuntimeDir dir;
  it::Watchdog dog(100);
  IpcPortBiDir host(NAME, true);
  Receiver rx(host);

  const auto exchange = [&](it::Peer &guest) {
    ASSERT_TRUE(guest.started());
    host.wait_hand_shake();
    for (int i = 0; i < COUNT; ++i) {
      ASSERT_TRUE(send_text(host, tagged('h', i)));
    }
    ASSERT_TRUE(it::wait_until([&] { return rx.count() == COUNT + 1; }, std::chrono::seconds(60)))
        << rx.count() << " messages";
    const auto texts = rx.texts();
    for (int i = 0; i < COUNT; ++i) {
      ASSERT_EQ(texts[i], tagged('g', i));
    }
    EXPECT_EQ(texts[COUNT], "done ok");
    rx.clear();
  };

  {
    it::Peer guest({"guest", NAME, std::to_string(COUNT)});
    exchange(guest);
    guest.kill();
  }
  {
    // The host's receiver may log the guest's going at any moment (its pipe
    // closed, a writer gone): only the sending side's lines count here, the
    // bidirectional port's and the writing port's.
    kiv::test::LogCapture cap;
    const auto send_lines = [&] {
      return count_lines(cap, "send (MSG) failed") + count_lines(cap, "IpcPortLocal " + NAME) +
             count_lines(cap, "IpcPortRemoteImpl::");
    };
    EXPECT_FALSE(send_text(host, "into the void"));
    const int nbr_lines = send_lines();
    EXPECT_EQ(count_lines(cap, "Bidir host " + NAME + " send (MSG) failed (logged once)"), 1);
    EXPECT_FALSE(send_text(host, "again"));
    EXPECT_EQ(send_lines(), nbr_lines);
  }
  {
    it::Peer guest({"guest", NAME, std::to_string(COUNT)});
    exchange(guest);
    // The guest closes its port on "bye" and exits 0 once its receiver ended.
    ASSERT_TRUE(send_text(host, "bye"));
    EXPECT_EQ(guest.wait_exit(std::chrono::seconds(30)), 0);
  }
  host.close();
  rx.join();
  EXPECT_TRUE(rx.ended());
}

TEST(IpcPortBiDir, AGuestTalksToAHostProcessThatEchoes) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  it::Peer host({"host", NAME});
  ASSERT_TRUE(host.started());
  IpcPortBiDir guest(NAME, false);
  Receiver rx(guest);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(send_text(guest, "echo " + std::to_string(i)));
  }
  ASSERT_TRUE(it::wait_until([&] { return rx.count() == 200; }, std::chrono::seconds(30)));
  const auto texts = rx.texts();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(texts[i], "echo " + std::to_string(i));
  }
  ASSERT_TRUE(send_text(guest, "bye"));
  EXPECT_EQ(host.wait_exit(), 0);
  guest.close();
  rx.join();
}

} // namespace
