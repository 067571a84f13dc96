#include "kiv/mon/Monitor.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/txt/out/Print.h"
#include "kiv/txt/out/PrintTubeEscaper.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kiv::mon::Monitor;
using kiv::mon::Msg;
using kiv::mon::MsgRingBuffer;
using kiv::test::LogCapture;
using kiv::txt::out::Print;
using kiv::txt::out::PrintTubeEscaper;

// Dump lines after the "Monitor:dump" heading.
std::vector<std::string> dump_lines(Monitor &mon) {
  LogCapture cap;
  mon.trace_dump();
  std::vector<std::string> out;
  const std::vector<LogCapture::Line> line_arr = cap.lines();
  EXPECT_FALSE(line_arr.empty());
  for (size_t i = 0; i < line_arr.size(); ++i) {
    EXPECT_EQ(line_arr[i].level, kiv::odbg::Debugger::Level_INFO);
    if (i == 0) {
      EXPECT_EQ(line_arr[i].text, "Monitor:dump");
    } else {
      out.push_back(line_arr[i].text);
    }
  }
  return out;
}

std::string dump_xml(Monitor &mon) {
  Print print;
  PrintTubeEscaper esc(print, &PrintTubeEscaper::escaper_xml);
  mon.print_dump_xml(esc);
  return static_cast<const std::string &>(print);
}

// The dump line as the formatter renders it.
std::string expected_line(uint32_t thread, Monitor::CounterType timestamp, const char *name, const char *msg) {
  Print print;
  print.print("%1m8rw0X% %2m10p2rv% %3% %4%").arg(thread).arg(Monitor::to_time(timestamp)).arg(name).arg(msg);
  return print;
}

TEST(Monitor, TheClockCountsSecondsAndThreadsAreSystemIds) {
  EXPECT_EQ(Monitor::to_time(1500000000), 1.5);
  EXPECT_EQ(Monitor::to_time(0), 0.0);
  const Monitor::CounterType first = Monitor::counter();
  EXPECT_LE(first, Monitor::counter());
  EXPECT_EQ(Monitor::thread_self(), static_cast<uint32_t>(::gettid()));
  uint32_t other = 0;
  std::thread([&other] { other = Monitor::thread_self(); }).join();
  EXPECT_NE(other, Monitor::thread_self());
}

TEST(Monitor, ADumpListsExactlyTheWrittenEntriesOldestFirst) {
  Monitor mon;
  EXPECT_TRUE(dump_lines(mon).empty());
  mon.write(0xAB, 1750000000, "first", "one");
  mon.write_na(0x1234ABCD, 2250000000, "second", "two");
  mon.write(7, 123450000000, "third", "");
  mon.write(8, 1500000000, "fourth", "rounded");
  mon.write(9, 123456780000, "fifth", "rounded");
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 5u);
  EXPECT_EQ(line_arr[0], "000000AB       1.75 first one");
  EXPECT_EQ(line_arr[1], "1234ABCD       2.25 second two");
  EXPECT_EQ(line_arr[2], "00000007     123.45 third ");
  // Two decimals, trailing zeros kept, as the formatter renders them.
  EXPECT_EQ(line_arr[3], expected_line(8, 1500000000, "fourth", "rounded"));
  EXPECT_EQ(line_arr[4], expected_line(9, 123456780000, "fifth", "rounded"));
}

TEST(Monitor, After501WritesTheFirstEntryIsGone) {
  Monitor mon;
  std::vector<std::string> msg_arr;
  for (int i = 0; i < 501; ++i) {
    msg_arr.push_back(std::string("m").append(std::to_string(i)));
  }
  for (int i = 0; i < 500; ++i) {
    mon.write(1, 0, "f", msg_arr[i].c_str());
  }
  std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 500u);
  EXPECT_EQ(line_arr.front(), expected_line(1, 0, "f", "m0"));
  EXPECT_EQ(line_arr.back(), expected_line(1, 0, "f", "m499"));
  mon.write(1, 0, "f", msg_arr[500].c_str());
  line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 500u);
  EXPECT_EQ(line_arr.front(), expected_line(1, 0, "f", "m1"));
  EXPECT_EQ(line_arr.back(), expected_line(1, 0, "f", "m500"));
}

TEST(Monitor, WriteCopiesTheMessageAndWriteNaPrintsFromThePointer) {
  Monitor mon;
  char copied[] = "copied";
  char pointed[] = "pointed";
  mon.write(1, 0, "f", copied);
  mon.write_na(1, 0, "g", pointed);
  copied[0] = 'C';
  pointed[0] = 'P';
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0], expected_line(1, 0, "f", "copied"));
  EXPECT_EQ(line_arr[1], expected_line(1, 0, "g", "Pointed"));
}

TEST(Monitor, ALongMessageIsCutTo255CharactersAndNullIsEmpty) {
  Monitor mon;
  const std::string long_msg(400, 'x');
  mon.write(1, 0, "f", long_msg.c_str());
  mon.write(1, 0, "g", nullptr);
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0], expected_line(1, 0, "f", std::string(255, 'x').c_str()));
  EXPECT_EQ(line_arr[1], expected_line(1, 0, "g", ""));
}

TEST(Monitor, TheXmlDumpEscapesValuesButNotTags) {
  Monitor mon;
  EXPECT_EQ(dump_xml(mon), "  <monitor>\n  </monitor>\n");
  mon.write(171, 1750000000, "f<x>", "a&b \"q\" 's'");
  mon.write_na(2, 123450000000, "g", "plain");
  EXPECT_EQ(dump_xml(mon), "  <monitor>\n"
                           "    <item>\n"
                           "      <mach_port>171</mach_port>\n"
                           "      <timestamp>      1.75</timestamp>\n"
                           "      <function>f&lt;x&gt;</function>\n"
                           "      <message>a&amp;b &quot;q&quot; &apos;s&apos;</message>\n"
                           "    </item>\n"
                           "    <item>\n"
                           "      <mach_port>2</mach_port>\n"
                           "      <timestamp>    123.45</timestamp>\n"
                           "      <function>g</function>\n"
                           "      <message>plain</message>\n"
                           "    </item>\n"
                           "  </monitor>\n");
}

TEST(Monitor, RulesRewriteFunctionNamesWhenTheirConditionHolds) {
  Monitor mon;
  mon.add_rule("A", "x", "y");
  mon.add_rule("long_prefix::", "");
  mon.add_rule("ab", "a");
  mon.write(1, 0, "Axx", "");
  mon.write(1, 0, "Bxx", "");
  mon.write(1, 0, "long_prefix::long_prefix::run", "");
  // Each search starts again from the beginning: aabb, aab, aa.
  mon.write(1, 0, "aabb", "");
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 4u);
  EXPECT_EQ(line_arr[0], expected_line(1, 0, "Ayy", ""));
  EXPECT_EQ(line_arr[1], expected_line(1, 0, "Bxx", ""));
  EXPECT_EQ(line_arr[2], expected_line(1, 0, "run", ""));
  EXPECT_EQ(line_arr[3], expected_line(1, 0, "aa", ""));
}

TEST(Monitor, RulesThatWouldNeverEndAreBounded) {
  Monitor mon;
  mon.add_rule("", "loop");
  mon.add_rule("o", "oo");
  mon.write(1, 0, "o", "");
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0], expected_line(1, 0, std::string(1001, 'o').c_str(), ""));
}

TEST(Monitor, MangledNamesAreShownDemangledAndPlainOnesUnchanged) {
  Monitor mon;
  mon.write(1, 0, "_ZN3kiv3mon7Monitor5writeEv", "");
  mon.write(1, 0, "i", "");
  mon.write(1, 0, "_Znot mangled", "");
  mon.add_rule("kiv::mon::", "");
  const std::vector<std::string> line_arr = dump_lines(mon);
  ASSERT_EQ(line_arr.size(), 3u);
  EXPECT_EQ(line_arr[0], expected_line(1, 0, "Monitor::write()", ""));
  EXPECT_EQ(line_arr[1], expected_line(1, 0, "i", ""));
  EXPECT_EQ(line_arr[2], expected_line(1, 0, "_Znot mangled", ""));
}

TEST(Monitor, TheFatalPathLogsABacktraceHeadingAndTheRestIsQuiet) {
  Monitor &mon = Monitor::use_instance();
  EXPECT_EQ(&mon, &Monitor::use_instance());
  LogCapture cap;
  mon.trace_backtrace();
  mon.trace_backtrace("ignored", true, false);
  mon.suspend_threads();
  mon.resume_threads();
  const std::vector<LogCapture::Line> line_arr = cap.lines();
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0].level, kiv::odbg::Debugger::Level_INFO);
  EXPECT_EQ(line_arr[0].text, "Monitor:backtrace");
}

TEST(MsgRingBuffer, IndexZeroIsTheOldestSlotAndTheLastTheNewest) {
  MsgRingBuffer ring;
  EXPECT_EQ(ring.size(), 0u);
  EXPECT_EQ(ring.push(), nullptr);
  ring.resize(3);
  EXPECT_EQ(ring.size(), 3u);
  for (uint32_t i = 0; i < ring.size(); ++i) {
    EXPECT_EQ(ring[i]._pretty_func_0, nullptr);
    EXPECT_EQ(ring[i]._thread, 0u);
  }
  Msg *first = ring.push();
  Msg *second = ring.push();
  EXPECT_NE(first, second);
  EXPECT_EQ(&ring[2], second);
  EXPECT_EQ(&ring[1], first);
  Msg *third = ring.push();
  Msg *fourth = ring.push();
  EXPECT_NE(third, first);
  EXPECT_EQ(fourth, &ring[2]);
  EXPECT_EQ(&ring[0], second);
}

TEST(Msg, ASlotBeingFilledIsNeitherClaimedAgainNorRead) {
  Msg msg;
  Msg copy;
  EXPECT_TRUE(msg.read_stable(copy));
  ASSERT_TRUE(msg.try_begin_write());
  EXPECT_FALSE(msg.try_begin_write());
  msg.fill(5, 6, "f", "text", true);
  EXPECT_FALSE(msg.read_stable(copy));
  msg.end_write();
  ASSERT_TRUE(msg.read_stable(copy));
  EXPECT_EQ(copy._thread, 5u);
  EXPECT_EQ(copy._timestamp, 6u);
  EXPECT_STREQ(copy._pretty_func_0, "f");
  EXPECT_EQ(copy._msg_0, nullptr);
  EXPECT_STREQ(copy.use_text(), "text");
  const Msg assigned = copy;
  EXPECT_STREQ(assigned.use_text(), "text");
  EXPECT_TRUE(msg.try_begin_write());
  msg.end_write();
}

// Every message names its writer's function, so a torn entry would show.
TEST(Monitor, DumpsDuringConcurrentWritesShowOnlyWholeEntries) {
  Monitor mon;
  const char *const func_arr[] = {"writer0", "writer1", "writer2", "writer3"};
  std::atomic<bool> stop_flag{false};
  std::atomic<int> nbr_started{0};
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < 4; ++t) {
    thread_arr.emplace_back([&mon, &stop_flag, &nbr_started, &func_arr, t] {
      const std::string msg = std::string(func_arr[t]) + std::string(100 + 40 * t, char('a' + t));
      const uint32_t self = Monitor::thread_self();
      // Each writer fills the ring once whatever happens, so that the dump
      // after the join sees it full even when the dumps ended first.
      for (int i = 0; i < 20000 && (i < 500 || !stop_flag.load(std::memory_order_relaxed)); ++i) {
        mon.write(self, Monitor::counter(), func_arr[t], msg.c_str());
        if (i == 0) {
          ++nbr_started;
        }
      }
    });
  }
  // Dump while the writers really write: on a loaded machine they may start late.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (nbr_started.load() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  int bad_count = 0;
  for (int round = 0; round < 20; ++round) {
    const std::string xml = dump_xml(mon);
    size_t pos = 0;
    while ((pos = xml.find("<function>", pos)) != std::string::npos) {
      const size_t end = xml.find("</function>", pos);
      const std::string func = xml.substr(pos + 10, end - pos - 10);
      const size_t msg_pos = xml.find("<message>", end) + 9;
      const std::string msg = xml.substr(msg_pos, xml.find("</message>", msg_pos) - msg_pos);
      const int t = func.size() == 7 ? func[6] - '0' : -1;
      if (t < 0 || t > 3 || msg != func + std::string(100 + 40 * t, char('a' + t))) {
        ++bad_count;
      }
      pos = end;
    }
  }
  stop_flag = true;
  for (std::thread &th : thread_arr) {
    th.join();
  }
  EXPECT_EQ(bad_count, 0);
  EXPECT_EQ(dump_lines(mon).size(), 500u);
}

} // namespace
