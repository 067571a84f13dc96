#include "kiv/zark/Transaction.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/VideoThread.h"
#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;

// What the recorded procedures saw, in call order.
struct Journal {
  std::vector<std::string> _entry_list;
  uint32_t _last_size = 99;
  const void *_last_data_ptr = reinterpret_cast<const void *>(1);
};

void append_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  auto &journal = *static_cast<Journal *>(obj_ptr);
  journal._last_size = size;
  journal._last_data_ptr = data_ptr;
  journal._entry_list.emplace_back(static_cast<const char *>(data_ptr), size);
}

void string_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  auto str_uptr = Transaction::take_object<std::string>(size, data_ptr);
  static_cast<Journal *>(obj_ptr)->_entry_list.push_back(*str_uptr);
}

void record_text(Journal &journal, const std::string &text) {
  ASSERT_TRUE(TransactionMaster::record("test record_text", &append_proc, &journal, uint32_t(text.size()), text.data()));
}

// Counts its live copies: a payload released twice or never shows here.
struct Counted {
  static inline std::atomic<int> _nbr_live{0};
  Counted() { ++_nbr_live; }
  Counted(const Counted &) { ++_nbr_live; }
  Counted(Counted &&) noexcept { ++_nbr_live; }
  ~Counted() { --_nbr_live; }
};

void counted_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  auto val_uptr = Transaction::take_object<Counted>(size, data_ptr);
  static_cast<Journal *>(obj_ptr)->_entry_list.emplace_back("counted");
}

class ZarkTransaction : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    // Starts the frames afresh: anything an earlier test left queued goes.
    Clock::use_instance().init(0.0);
  }

  void frame() {
    _time += 1.0 / 60;
    Clock::use_instance().tick(_time);
  }

  TransactionMaster &_master = TransactionMaster::use_instance();
  double _time = 0;
};

TEST_F(ZarkTransaction, AnEmptySendEnqueuesNothing) {
  const unsigned int nbr_avail = _master.get_nbr_avail_tokens();
  _master.send();
  EXPECT_EQ(nbr_avail, _master.get_nbr_avail_tokens());
  Journal journal;
  record_text(journal, "a");
  _master.send();
  EXPECT_EQ(nbr_avail - 1, _master.get_nbr_avail_tokens());
  frame();
  EXPECT_EQ(nbr_avail, _master.get_nbr_avail_tokens());
  EXPECT_EQ(std::vector<std::string>{"a"}, journal._entry_list);
}

TEST_F(ZarkTransaction, NothingRunsBeforeTheNextFrame) {
  Journal journal;
  record_text(journal, "a");
  frame();
  EXPECT_TRUE(journal._entry_list.empty());
  _master.send();
  EXPECT_TRUE(journal._entry_list.empty());
  frame();
  EXPECT_EQ(std::vector<std::string>{"a"}, journal._entry_list);
}

TEST_F(ZarkTransaction, TwoSendsBeforeAFrameBothRunInSendingOrder) {
  Journal journal;
  record_text(journal, "1a");
  record_text(journal, "1b");
  _master.send();
  record_text(journal, "2a");
  record_text(journal, "2b");
  _master.send();
  frame();
  EXPECT_EQ((std::vector<std::string>{"1a", "1b", "2a", "2b"}), journal._entry_list);
  frame();
  EXPECT_EQ(4u, journal._entry_list.size());
}

TEST_F(ZarkTransaction, AnAtomWithoutPayloadGetsSizeZeroAndANullPointer) {
  Journal journal;
  ASSERT_TRUE(TransactionMaster::record("test", &append_proc, &journal));
  _master.send();
  frame();
  ASSERT_EQ(1u, journal._entry_list.size());
  EXPECT_EQ(0u, journal._last_size);
  EXPECT_EQ(nullptr, journal._last_data_ptr);
}

TEST_F(ZarkTransaction, AtomsHoldA28ByteHeaderThenThePayload) {
  Transaction tr;
  Journal journal;
  const uint64_t payload = 0x0102030405060708ull;
  tr.push(&append_proc, &journal, 8, &payload);
  ASSERT_EQ(28u + 8u, tr.size());
  const auto &data = tr.use_data();
  Transaction::Proc proc;
  std::memcpy(&proc, data.data(), 8);
  EXPECT_EQ(&append_proc, proc);
  uint64_t release = 1;
  std::memcpy(&release, data.data() + 8, 8);
  EXPECT_EQ(0u, release);
  void *obj_ptr = nullptr;
  std::memcpy(&obj_ptr, data.data() + 16, 8);
  EXPECT_EQ(&journal, obj_ptr);
  EXPECT_EQ((std::vector<uint8_t>{8, 0, 0, 0}), std::vector<uint8_t>(data.begin() + 24, data.begin() + 28));
  EXPECT_EQ(0, std::memcmp(&payload, data.data() + 28, 8));
  const float val = 0.5f;
  tr.push(&append_proc, &journal, 4, &val);
  EXPECT_EQ(28u + 8u + 28u + 4u, tr.size());
  tr.clear();
}

TEST_F(ZarkTransaction, LargePayloadsRunIntact) {
  Journal journal;
  const std::string big(1000, 'x');
  record_text(journal, big);
  _master.send();
  frame();
  ASSERT_EQ(1u, journal._entry_list.size());
  EXPECT_EQ(big, journal._entry_list[0]);
}

TEST_F(ZarkTransaction, OwningPayloadsTravelAndAreReleasedOnce) {
  Journal journal;
  ASSERT_TRUE(TransactionMaster::record_object("test", &string_proc, &journal, std::string(200, 's')));
  ASSERT_TRUE(TransactionMaster::record_object("test", &counted_proc, &journal, Counted()));
  EXPECT_EQ(1, Counted::_nbr_live.load());
  _master.send();
  frame();
  EXPECT_EQ((std::vector<std::string>{std::string(200, 's'), "counted"}), journal._entry_list);
  EXPECT_EQ(0, Counted::_nbr_live.load());
}

TEST_F(ZarkTransaction, SentBeforeTheVideoThreadStartsIsDroppedWithOneLineEach) {
  Journal journal;
  ASSERT_TRUE(TransactionMaster::record_object("test", &counted_proc, &journal, Counted()));
  record_text(journal, "first");
  _master.send();
  ASSERT_TRUE(TransactionMaster::record_object("test", &counted_proc, &journal, Counted()));
  _master.send();
  // Recorded, not sent: the restart leaves it alone.
  ASSERT_TRUE(TransactionMaster::record_object("test", &counted_proc, &journal, Counted()));
  record_text(journal, "unsent");
  EXPECT_EQ(3, Counted::_nbr_live.load());
  const size_t unsent_size = _master.use_main_thread_transaction().size();
  {
    kiv::test::LogCapture capture;
    Clock::use_instance().init(_time);
    int nbr_dropped = 0;
    for (const auto &line : capture.lines()) {
      if (line.text == "zark Transaction dropped") {
        EXPECT_EQ(2, line.level);
        ++nbr_dropped;
      }
    }
    EXPECT_EQ(2, nbr_dropped);
  }
  EXPECT_EQ(1, Counted::_nbr_live.load());
  EXPECT_TRUE(journal._entry_list.empty());
  EXPECT_EQ(unsent_size, _master.use_main_thread_transaction().size());
  _master.send();
  frame();
  EXPECT_EQ((std::vector<std::string>{"counted", "unsent"}), journal._entry_list);
  EXPECT_EQ(0, Counted::_nbr_live.load());
}

TEST_F(ZarkTransaction, ADroppedTransactionObjectReleasesItsPayloads) {
  {
    Transaction tr;
    Journal journal;
    tr.push_object(&counted_proc, &journal, Counted());
    tr.push_object(&string_proc, &journal, std::string(100, 'z'));
    EXPECT_EQ(1, Counted::_nbr_live.load());
  }
  EXPECT_EQ(0, Counted::_nbr_live.load());
}

TEST_F(ZarkTransaction, RecordingOffTheGuiThreadIsRefusedAndLogged) {
  Journal journal;
  const size_t size_before = _master.use_main_thread_transaction().size();
  kiv::test::LogCapture capture;
  bool recorded_flag = true;
  bool object_recorded_flag = true;
  std::thread other([&] {
    recorded_flag = TransactionMaster::record("Layer::push_back", &append_proc, &journal, 1, "x");
    object_recorded_flag = TransactionMaster::record_object("Label::set_text", &counted_proc, &journal, Counted());
    _master.send();
  });
  other.join();
  EXPECT_FALSE(recorded_flag);
  EXPECT_FALSE(object_recorded_flag);
  EXPECT_EQ(0, Counted::_nbr_live.load());
  EXPECT_EQ(size_before, _master.use_main_thread_transaction().size());
  int nbr_errors = 0;
  for (const auto &line : capture.lines()) {
    if (line.level == 2) {
      ++nbr_errors;
    }
  }
  EXPECT_EQ(3, nbr_errors);
  EXPECT_TRUE(capture.contains("Layer::push_back"));
  EXPECT_TRUE(capture.contains("Label::set_text"));
  frame();
  EXPECT_TRUE(journal._entry_list.empty());
}

TEST_F(ZarkTransaction, SendWaitVbrGivesUpAfterTheCapWhenTheVideoThreadIsNotRunning) {
  auto &video_thread = kiv::zarn::VideoThread::use_instance();
  ASSERT_FALSE(video_thread.is_running());
  const double cap = video_thread.get_wait_cap();
  video_thread.set_wait_cap(0.05);
  Journal journal;
  record_text(journal, "a");
  {
    kiv::test::LogCapture capture;
    _master.send_wait_vbr();
    bool logged_flag = false;
    for (const auto &line : capture.lines()) {
      logged_flag = logged_flag || line.level == 2;
    }
    EXPECT_TRUE(logged_flag);
  }
  video_thread.set_wait_cap(cap);
  // It was sent all the same.
  frame();
  EXPECT_EQ(std::vector<std::string>{"a"}, journal._entry_list);
}

void nop_proc(void *, uint32_t, const void *) {}

TEST_F(ZarkTransaction, SendAndRunAllocateNothingOnceWarm) {
  Journal journal;
  const float val = 1.f;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 100; ++k) {
      TransactionMaster::record("test", &nop_proc, &journal, 4, &val);
    }
    _master.send();
    frame();
  }
  EXPECT_GT(_master.use_main_thread_transaction().capacity(), 0u);
  kiv::test::AllocCounter counter;
  // Two rounds: the send hands the buffer over and takes the token's back,
  // so each of the two buffers is recorded into once.
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 100; ++k) {
      TransactionMaster::record("test", &nop_proc, &journal, 4, &val);
    }
    _master.send();
    frame();
  }
  EXPECT_EQ(0, counter.stop());
  EXPECT_GE(_master.use_main_thread_transaction().capacity(), 100 * (Transaction::HEADER_SIZE + 4));
}

TEST_F(ZarkTransaction, ClearKeepsTheCapacity) {
  Transaction tr;
  const float val = 1.f;
  for (int k = 0; k < 10; ++k) {
    tr.push(&nop_proc, nullptr, 4, &val);
  }
  const size_t capacity = tr.capacity();
  tr.clear();
  EXPECT_TRUE(tr.empty());
  EXPECT_EQ(capacity, tr.capacity());
}

} // namespace
} // namespace kiv::zark
