// A program that took the start-up helper survives a write past its file
// size limit: the write fails with EFBIG instead.

#include "kiv/tessor/shared/Signals.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TEST(Signals, AWritePastTheFileSizeLimitFailsWithEfbigInsteadOfKillingTheProcess) {
  struct sigaction former {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &former), 0);
  ASSERT_EQ(kiv::tessor::shared::ignore_file_size_signal(), 0);
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);

  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  kiv::test::TempDir dir;
  const int fd = ::open((dir / "big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  char buf[2048] = {};
  const ssize_t first = ::write(fd, buf, sizeof(buf)); // cut at the limit
  const ssize_t second = ::write(fd, buf, sizeof(buf));
  const int second_errno = errno;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ::close(fd);
  sigaction(SIGXFSZ, &former, nullptr);
  EXPECT_EQ(first, 1024);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(second_errno, EFBIG);
}

} // namespace
