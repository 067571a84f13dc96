#include "test_support/AllocCounter.h"
#include "TestHelpers.h"

#include "kiv/sys/ReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kiv::sys {

struct ReadWriteLockTestAccess {
  static int32_t count_writers(const ReadWriteLock &lock) { return lock.count_writers(); }
};

namespace test {
namespace {

TEST(ReadWriteLock, ReadersShareAndAnAnnouncedWriterKeepsNewReadersOut) {
  Watchdog watchdog(60.0, "ReadWriteLock order");
  ReadWriteLock lock;
  std::atomic<int> step{0};

  lock.lock_read(); // first reader: this thread

  std::atomic<bool> second_in_flag{false};
  std::thread second([&] {
    lock.lock_read();
    second_in_flag = true;
    wait_until([&] { return step >= 1; }, 30.0);
    lock.unlock_read();
  });
  ASSERT_TRUE(wait_until([&] { return second_in_flag.load(); }));

  std::atomic<bool> writer_in_flag{false};
  std::atomic<bool> writer_out_flag{false};
  std::thread writer([&] {
    lock.lock_write();
    writer_in_flag = true;
    wait_until([&] { return step >= 2; }, 30.0);
    writer_out_flag = true;
    lock.unlock_write();
  });
  ASSERT_TRUE(wait_until([&] { return ReadWriteLockTestAccess::count_writers(lock) == 1; }));

  std::atomic<bool> third_in_flag{false};
  std::atomic<bool> third_saw_writer_out_flag{false};
  std::thread third([&] {
    lock.lock_read();
    third_saw_writer_out_flag = writer_out_flag.load();
    third_in_flag = true;
    lock.unlock_read();
  });

  ThreadMgr::sleep(0.05);
  EXPECT_FALSE(writer_in_flag); // two readers inside
  EXPECT_FALSE(third_in_flag);  // behind the announced writer

  lock.unlock_read();
  step = 1; // the second reader leaves
  ASSERT_TRUE(wait_until([&] { return writer_in_flag.load(); }));
  ThreadMgr::sleep(0.05);
  EXPECT_FALSE(third_in_flag);

  step = 2; // the writer leaves
  EXPECT_TRUE(wait_until([&] { return third_in_flag.load(); }));
  EXPECT_TRUE(third_saw_writer_out_flag);

  second.join();
  writer.join();
  third.join();
  EXPECT_EQ(ReadWriteLockTestAccess::count_writers(lock), 0);
}

TEST(ReadWriteLock, WriterWaitsForTheLastReaderAndThenExcludesOthers) {
  Watchdog watchdog(60.0, "ReadWriteLock writers");
  ReadWriteLock lock;
  lock.lock_write();
  std::atomic<bool> reader_in_flag{false};
  std::atomic<bool> writer_in_flag{false};
  std::thread reader([&] {
    lock.lock_read();
    reader_in_flag = true;
    lock.unlock_read();
  });
  std::thread writer([&] {
    lock.lock_write();
    writer_in_flag = true;
    lock.unlock_write();
  });
  ThreadMgr::sleep(0.05);
  EXPECT_FALSE(reader_in_flag);
  EXPECT_FALSE(writer_in_flag);
  lock.unlock_write();
  EXPECT_TRUE(wait_until([&] { return reader_in_flag && writer_in_flag; }));
  reader.join();
  writer.join();
}

TEST(ReadWriteLock, CreatingOneAllocatesNothing) {
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  {
    ReadWriteLock lock;
    lock.lock_read();
    lock.unlock_read();
    lock.lock_write();
    lock.unlock_write();
  }
  EXPECT_EQ(counter.count(), 0);
}

TEST(ReadWriteLockStress, ReadersNeverSeeAHalfWrittenRecord) {
  constexpr int NBR_READERS = 6;
  constexpr int NBR_WRITERS = 3;
  constexpr int NBR_WRITES = 3000;
  Watchdog watchdog(90.0, "ReadWriteLock stress");
  ReadWriteLock lock;
  // Written only under the write lock; the two halves always match.
  long first = 0;
  long second = 0;
  std::atomic<bool> stop_flag{false};
  std::atomic<long> nbr_torn{0};
  std::atomic<long> nbr_reads{0};
  std::vector<std::thread> readers;
  std::vector<std::thread> writers;
  for (int idx = 0; idx < NBR_READERS; ++idx) {
    readers.emplace_back([&] {
      while (!stop_flag) {
        lock.lock_read();
        if (first != second) {
          ++nbr_torn;
        }
        lock.unlock_read();
        ++nbr_reads;
      }
    });
  }
  for (int idx = 0; idx < NBR_WRITERS; ++idx) {
    writers.emplace_back([&] {
      for (int nbr = 0; nbr < NBR_WRITES; ++nbr) {
        lock.lock_write();
        ++first;
        // Widens the torn window without giving the CPU away: a yield here
        // costs a whole time slice on a loaded machine, for each write.
        for (int spin = 0; spin < 200; ++spin) {
          std::atomic_signal_fence(std::memory_order_seq_cst);
        }
        ++second;
        lock.unlock_write();
      }
    });
  }
  for (std::thread &thread : writers) {
    thread.join();
  }
  stop_flag = true;
  for (std::thread &thread : readers) {
    thread.join();
  }
  EXPECT_EQ(nbr_torn, 0);
  EXPECT_EQ(first, long(NBR_WRITERS) * NBR_WRITES);
  EXPECT_EQ(second, first);
  EXPECT_GT(nbr_reads, 0);
}

} // namespace
} // namespace test
} // namespace kiv::sys
