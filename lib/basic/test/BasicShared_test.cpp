#include "basic/Array.h"
#include "basic/DynArray.h"
#include "basic/SharedPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base {
  virtual ~Base() = default;
};

struct Derived : Base {
  explicit Derived(int *deleted_ptr) : _deleted_ptr(deleted_ptr) {}
  ~Derived() override { ++*_deleted_ptr; }
  int *_deleted_ptr;
};

TEST(BasicShared, TheLastOwnerDeletesThroughTheBase) {
  int deleted = 0;
  {
    basic::SharedPtr<Derived> a(new Derived(&deleted));
    EXPECT_EQ(1, a.get_count());
    basic::SharedPtr<Base> b(a);
    EXPECT_EQ(2, a.get_count());
    basic::SharedPtr<Base> c;
    c = b;
    EXPECT_EQ(3, c.get_count());
    a.reset();
    b.reset();
    EXPECT_EQ(0, deleted);
    EXPECT_TRUE(c);
  }
  EXPECT_EQ(1, deleted);
  basic::SharedPtr<Base> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(0, empty.get_count());
}

TEST(BasicShared, DynArrayResizeDropsContentsUnlessTheLengthIsKept) {
  basic::DynArray<std::string> arr(3);
  arr[1] = std::string("kept");
  arr.resize(3);
  EXPECT_EQ("kept", arr[1]);
  arr.resize(4);
  EXPECT_EQ(4, arr.size());
  EXPECT_EQ("", arr[1]);
  basic::DynArray<std::string> copy(arr);
  copy[0] = std::string(3, 'x');
  EXPECT_EQ("", arr[0]);
  arr.resize(-2);
  EXPECT_EQ(0, arr.size());
}

TEST(BasicShared, ArrayHoldsItsElementsInPlace) {
  basic::Array<int, 4> a;
  a[3] = 7;
  EXPECT_EQ(7, a[3]);
  EXPECT_EQ(4, a.size());
  EXPECT_EQ(sizeof(int) * 4, sizeof(a));
}

} // namespace
