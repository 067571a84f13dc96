#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/IpcPortRemote.h"
#include "kiv/task/PrintIpc.h"
#include "kiv/task/ReceiverIpc.h"
#include "kiv/task/test/IpcTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using kiv::task::IpcData;
using kiv::task::IpcPortLocal;
using kiv::task::IpcPortRemote;
using kiv::task::PrintIpc;
using kiv::task::ReceiverIpc;
namespace it = kiv::task::ipctest;

const std::string NAME = "kiv.tessor.port.crash_report";

std::string text_of(const IpcData &data) {
  return std::string(reinterpret_cast<const char *>(data.data()), data.size());
}

TEST(PrintIpc, ATextGoesOutIn256ByteMessagesAndALastOneEndingWithAZeroByte) {
  struct Case {
    int nbr_chars;
    std::vector<std::uint32_t> sizes;
  };
  const Case cases[] = {
      {300, {256, 45}},
      {255, {256}},
      {256, {256, 1}},
      {0, {1}},
      {600, {256, 256, 89}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.nbr_chars);
    it::RuntimeDir dir;
    IpcPortLocal local(NAME, true);
    std::string text;
    for (int i = 0; i < c.nbr_chars; ++i) {
      text += static_cast<char>('a' + i % 26);
    }
    PrintIpc printer(NAME);
    printer.print("%1%").arg(text.c_str());
    printer.complete();
    EXPECT_EQ(printer.get_string_len(), 0);
    std::string received;
    for (const std::uint32_t size : c.sizes) {
      IpcData data;
      ASSERT_TRUE(local.recv(data, 10.0));
      ASSERT_EQ(data.size(), size);
      received += text_of(data);
    }
    EXPECT_EQ(received, text + '\0');
    IpcData none;
    EXPECT_FALSE(local.recv(none, 0.05));
  }
}

TEST(PrintIpc, ANewPrintDropsTheTextNotSentYet) {
  it::RuntimeDir dir;
  IpcPortLocal local(NAME, true);
  PrintIpc printer(NAME);
  printer.print("dropped %1%").arg(1);
  EXPECT_EQ(printer.get_string_len(), 9);
  EXPECT_FALSE(printer.is_truncated());
  printer.print("kept %1%").arg(2);
  printer.cat(" and %1%").arg(3);
  printer.complete();
  IpcData data;
  ASSERT_TRUE(local.recv(data, 10.0));
  EXPECT_EQ(text_of(data), std::string("kept 2 and 3") + '\0');
}

TEST(ReceiverIpc, EachMessageBecomesATextAndAnEmptyOneAnEmptyText) {
  it::RuntimeDir dir;
  ReceiverIpc receiver(NAME);
  IpcPortRemote remote(NAME);
  ASSERT_TRUE(remote.send("crash at 0x1234", 15));
  ASSERT_TRUE(remote.send("", 0));
  const std::string with_zero("line\0", 5);
  ASSERT_TRUE(remote.send(with_zero.data(), with_zero.size()));
  std::string text = "old";
  receiver.receive(text);
  EXPECT_EQ(text, "crash at 0x1234");
  receiver.receive(text);
  EXPECT_EQ(text, "");
  receiver.receive(text);
  EXPECT_EQ(text, with_zero);
}

TEST(ReceiverIpc, APrintedReportArrivesThroughTheReceiver) {
  it::RuntimeDir dir;
  ReceiverIpc receiver(NAME);
  PrintIpc printer(NAME);
  printer.print("thread %1% died: %2%").arg(7).arg("access violation");
  printer.complete();
  std::string text;
  receiver.receive(text);
  EXPECT_EQ(text, std::string("thread 7 died: access violation") + '\0');
}

TEST(ReceiverIpc, ClosingWakesABlockedReceiveWithAnEmptyText) {
  it::RuntimeDir dir;
  it::Watchdog dog;
  ReceiverIpc receiver(NAME);
  std::atomic<bool> done_flag{false};
  std::string text = "old";
  std::thread reader([&] {
    receiver.receive(text);
    done_flag = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done_flag);
  receiver.close();
  reader.join();
  EXPECT_EQ(text, "");
  EXPECT_TRUE(receiver.is_closed());
}

} // namespace
