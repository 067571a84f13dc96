#include "kiv/mem/SingleObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

int g_nbr_alive = 0;

struct Counted {
  explicit Counted(int val = 7) : _val(val) { ++g_nbr_alive; }
  ~Counted() { --g_nbr_alive; }
  int _val;
  float _buf[3] = {};
};

struct Throwing {
  Throwing() { throw std::runtime_error("no"); }
};

TEST(SingleObj, TheObjectLivesOnA16ByteBoundaryForTheHoldersLifetime) {
  for (int i = 0; i < 50; ++i) {
    kiv::mem::SingleObj<Counted> holder(i);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(&holder.use()) % 16);
    EXPECT_EQ(i, holder->_val);
    EXPECT_EQ(1, g_nbr_alive);
  }
  EXPECT_EQ(0, g_nbr_alive);
}

TEST(SingleObj, DefaultConstructionMakesTheObjectAtOnce) {
  kiv::mem::SingleObj<Counted> holder;
  EXPECT_EQ(7, (*holder)._val);
  holder->_val = 3;
  EXPECT_EQ(3, holder.use()._val);
}

TEST(SingleObj, AConstructorThatThrowsLeavesNothingBehind) {
  // The sanitiser reports the block if it were kept.
  EXPECT_THROW(kiv::mem::SingleObj<Throwing>{}, std::runtime_error);
}

} // namespace
