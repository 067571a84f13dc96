#include "basic/LockFreeBuffer.h"
#include "nudd/BankManager.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

nudd::BankManager make_bank(int seed) {
  nudd::BankManager bank(12);
  for (long p = 0; p < 12; ++p) {
    bank[p].set_nbr_param(429);
    bank[p].set_extra_byte_size(5292);
    bank[p].set_param(428, float(seed) / 10.0f);
    bank[p].set_extra_byte(5291, static_cast<std::uint8_t>(seed));
  }
  return bank;
}

TEST(LockFreeBufferBank, ASameShapeBankHandOverAllocatesNothing) {
  const nudd::BankManager a = make_bank(1);
  const nudd::BankManager b = make_bank(2);
  auto buf_ptr = std::make_unique<basic::LockFreeBuffer<nudd::BankManager>>();
  buf_ptr->init(a);
  buf_ptr->reset_read();
  // The reader's bank has room reserved for the shape, as the DSP's has.
  nudd::BankManager dst(12);
  dst.reserve_memory(429, 5292, 0);

  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  buf_ptr->write(b);
  ASSERT_TRUE(buf_ptr->read(dst));
  buf_ptr->write(a);
  ASSERT_TRUE(buf_ptr->read(dst));
  buf_ptr->write(b);
  ASSERT_TRUE(buf_ptr->read(dst));
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(0.2f, dst[11].get_param(428));
  EXPECT_EQ(2, dst[0].get_extra_byte(5291));
}

} // namespace
