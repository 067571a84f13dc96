#include "kiv/mem/SharedPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::mem::SharedPtr;
using kiv::mem::shared_dynamic_cast;

// Counts its live instances.
struct Tracked {
  explicit Tracked(int *live_ptr) : _live_ptr(live_ptr) { ++*_live_ptr; }
  virtual ~Tracked() { --*_live_ptr; }
  int *_live_ptr;
};

struct Derived : Tracked {
  using Tracked::Tracked;
};

struct OtherDerived : Tracked {
  using Tracked::Tracked;
};

long count_of(const void *, const kiv::conc::AtomicInt<long> *count_ptr) {
  return count_ptr == nullptr ? 0 : long(*count_ptr);
}

template <class T>
long count_of(const SharedPtr<T> &p) {
  return count_of(p.get(), p.get_counter_ref());
}

TEST(SharedPtr, NullHasNoCount) {
  SharedPtr<Tracked> empty;
  EXPECT_EQ(nullptr, empty.get());
  EXPECT_EQ(nullptr, empty.get_counter_ref());
  SharedPtr<Tracked> from_null(nullptr);
  EXPECT_EQ(nullptr, from_null.get_counter_ref());
  SharedPtr<Tracked> copy(from_null);
  EXPECT_EQ(nullptr, copy.get());
  EXPECT_EQ(nullptr, copy.get_counter_ref());
  copy.destroy();
  copy = empty;
  EXPECT_EQ(nullptr, copy.get_counter_ref());
}

TEST(SharedPtr, ObjectLivesUntilItsLastCopyGoes) {
  int live = 0;
  {
    SharedPtr<Tracked> first(new Tracked(&live));
    EXPECT_EQ(1, count_of(first));
    {
      SharedPtr<Tracked> second(first);
      EXPECT_EQ(first.get(), second.get());
      EXPECT_EQ(first.get_counter_ref(), second.get_counter_ref());
      EXPECT_EQ(2, count_of(first));
    }
    EXPECT_EQ(1, live);
    EXPECT_EQ(1, count_of(first));
  }
  EXPECT_EQ(0, live);
}

TEST(SharedPtr, DestroyOnOneOfTwoCopiesLeavesTheOtherWithCountOne) {
  int live = 0;
  SharedPtr<Tracked> first(new Tracked(&live));
  SharedPtr<Tracked> second(first);
  first.destroy();
  EXPECT_EQ(nullptr, first.get());
  EXPECT_EQ(nullptr, first.get_counter_ref());
  EXPECT_EQ(1, live);
  EXPECT_EQ(1, count_of(second));
  second.destroy();
  EXPECT_EQ(0, live);
}

TEST(SharedPtr, AssignmentFromItselfOrASharerLeavesTheCountAlone) {
  int live = 0;
  SharedPtr<Tracked> first(new Tracked(&live));
  SharedPtr<Tracked> second(first);
  const auto &self = first;
  first = self;
  EXPECT_EQ(2, count_of(first));
  first = second;
  second = first;
  EXPECT_EQ(2, count_of(first));
  EXPECT_EQ(1, live);
}

TEST(SharedPtr, AssignmentReleasesTheFormerObject) {
  int live = 0;
  SharedPtr<Tracked> first(new Tracked(&live));
  SharedPtr<Tracked> second(new Tracked(&live));
  SharedPtr<Tracked> keep(second);
  EXPECT_EQ(2, live);
  first = second;
  EXPECT_EQ(1, live);
  EXPECT_EQ(3, count_of(second));
  first = SharedPtr<Tracked>();
  EXPECT_EQ(2, count_of(second));
  EXPECT_EQ(nullptr, first.get_counter_ref());
}

TEST(SharedPtr, AssignmentFromAPointerInsideTheReleasedObject) {
  // The right side lives inside the object that the assignment releases.
  struct Node {
    SharedPtr<Node> next;
    std::string name;
  };
  SharedPtr<Node> head(new Node);
  head->name = "head";
  head->next = SharedPtr<Node>(new Node);
  head->next->name = "tail";
  head = head->next;
  EXPECT_EQ("tail", head->name);
  EXPECT_EQ(1, count_of(head));
}

TEST(SharedPtr, SwapExchangesPointersAndKeepsCounts) {
  int live = 0;
  SharedPtr<Tracked> first(new Tracked(&live));
  SharedPtr<Tracked> first_copy(first);
  SharedPtr<Tracked> second(new Tracked(&live));
  Tracked *const first_obj = first.get();
  Tracked *const second_obj = second.get();
  first.swap(second);
  EXPECT_EQ(second_obj, first.get());
  EXPECT_EQ(first_obj, second.get());
  EXPECT_EQ(1, count_of(first));
  EXPECT_EQ(2, count_of(second));
}

TEST(SharedPtr, ConstCopySharesTheCount) {
  int live = 0;
  SharedPtr<Tracked> p(new Tracked(&live));
  {
    SharedPtr<const Tracked> c = p;
    EXPECT_EQ(p.get(), c.get());
    EXPECT_EQ(p.get_counter_ref(), c.get_counter_ref());
    EXPECT_EQ(2, count_of(p));
    EXPECT_FALSE(c != p);
  }
  EXPECT_EQ(1, count_of(p));
}

TEST(SharedPtr, DynamicCastToTheRightClassSharesTheCount) {
  int live = 0;
  SharedPtr<Tracked> base(new Derived(&live));
  SharedPtr<Derived> derived = shared_dynamic_cast<Derived>(base);
  ASSERT_NE(nullptr, derived.get());
  EXPECT_EQ(base.get_counter_ref(), derived.get_counter_ref());
  EXPECT_EQ(2, count_of(base));
  base.destroy();
  EXPECT_EQ(1, live);
  derived.destroy();
  EXPECT_EQ(0, live);
}

TEST(SharedPtr, DynamicCastToAnUnrelatedClassIsEmptyAndAddsNothing) {
  int live = 0;
  SharedPtr<Tracked> base(new Derived(&live));
  SharedPtr<OtherDerived> other = shared_dynamic_cast<OtherDerived>(base);
  EXPECT_EQ(nullptr, other.get());
  EXPECT_EQ(nullptr, other.get_counter_ref());
  EXPECT_EQ(1, count_of(base));
  SharedPtr<Derived> from_empty = shared_dynamic_cast<Derived>(SharedPtr<Tracked>());
  EXPECT_EQ(nullptr, from_empty.get_counter_ref());
}

TEST(SharedPtr, CastToABaseAlwaysSucceeds) {
  int live = 0;
  SharedPtr<Derived> derived(new Derived(&live));
  SharedPtr<Tracked> base = shared_dynamic_cast<Tracked>(derived);
  EXPECT_EQ(derived.get(), base.get());
  EXPECT_EQ(2, count_of(derived));
}

TEST(SharedPtr, AssignDynamicFollowsTheAssignmentRules) {
  int live = 0;
  SharedPtr<Tracked> base(new Derived(&live));
  SharedPtr<Derived> derived(new Derived(&live));
  derived.assign_dynamic(base);
  EXPECT_EQ(1, live);
  EXPECT_EQ(base.get(), derived.get());
  EXPECT_EQ(2, count_of(base));
  derived.assign_dynamic(base); // shares it already
  EXPECT_EQ(2, count_of(base));
  SharedPtr<OtherDerived> other(new OtherDerived(&live));
  other.assign_dynamic(base); // not an OtherDerived: empty
  EXPECT_EQ(nullptr, other.get());
  EXPECT_EQ(1, live);
  EXPECT_EQ(2, count_of(base));
}

TEST(SharedPtr, InequalityComparesObjects) {
  int live = 0;
  SharedPtr<Derived> derived(new Derived(&live));
  SharedPtr<Tracked> base = shared_dynamic_cast<Tracked>(derived);
  SharedPtr<Tracked> other(new Tracked(&live));
  EXPECT_FALSE(derived != base);
  EXPECT_TRUE(other != derived);
  EXPECT_TRUE(SharedPtr<Tracked>() != derived);
  EXPECT_FALSE(SharedPtr<Tracked>() != SharedPtr<Derived>());
}

TEST(SharedPtr, SharesObjectsWithoutVirtualDestructor) {
  SharedPtr<std::string> txt(new std::string(100, 'x'));
  SharedPtr<std::vector<std::uint8_t>> bytes(new std::vector<std::uint8_t>(64, 1));
  SharedPtr<std::map<std::string, std::string>> dict(new std::map<std::string, std::string>{{"a", "b"}});
  SharedPtr<std::string> txt_copy(txt);
  txt.destroy();
  EXPECT_EQ(100u, txt_copy->size());
  EXPECT_EQ(64u, (*bytes).size());
  EXPECT_EQ("b", dict->at("a"));
}

TEST(SharedPtr, CopiesOnSeveralThreadsDeleteTheObjectOnce) {
  constexpr int NBR_THREADS = 4;
  constexpr int NBR_COPIES = 20000;
  int live = 0;
  SharedPtr<Tracked> origin(new Tracked(&live));
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < NBR_THREADS; ++t) {
    // Each thread starts from its own copy: one object must not be read
    // while another thread assigns it.
    thread_arr.emplace_back([copy = SharedPtr<Tracked>(origin)] {
      for (int i = 0; i < NBR_COPIES; ++i) {
        SharedPtr<Tracked> a(copy);
        SharedPtr<Tracked> b;
        b = a;
        a.destroy();
      }
    });
  }
  for (auto &thread : thread_arr) {
    thread.join();
  }
  EXPECT_EQ(1, count_of(origin));
  EXPECT_EQ(1, live);
  origin.destroy();
  EXPECT_EQ(0, live);
}

} // namespace
