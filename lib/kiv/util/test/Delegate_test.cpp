#include "kiv/util/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::util::Delegate;

struct Base {
  virtual ~Base() = default;
  int _base_val = 1;
};
struct Other {
  virtual ~Other() = default;
  int _other_val = 2;
};
// Base is not at offset 0 of Derived, so a wrongly adjusted address shows.
struct Derived : Other, Base {
  int _derived_val = 3;
};

struct Receiver {
  void on_void() { _log.push_back("void"); }
  void on_int(int val) { _log.push_back("int " + std::to_string(val)); }
  void on_int_ref(int &val) {
    _log.push_back("int& " + std::to_string(val));
    val = 42;
  }
  void on_text(const std::string &txt) { _log.push_back("text " + txt); }
  void on_base(Base &obj) { _log.push_back("base " + std::to_string(obj._base_val)); }
  void on_derived(Derived &obj) { _log.push_back("derived " + std::to_string(obj._derived_val)); }
  void on_other_void() { _log.push_back("other"); }

  std::vector<std::string> _log;
};

struct ReceiverChild : Receiver {};
// Receiver is not at offset 0 here: the receiver pointer must be adjusted.
struct ReceiverAfterOther : Other, Receiver {};

TEST(Delegate, AnEmptyDelegateIsUnsetAndItsSignalsDoNothing) {
  Delegate d;
  EXPECT_FALSE(d.is_set());
  EXPECT_EQ(d.get_receiver_ptr(), nullptr);
  int val = 5;
  d.signal();
  d.param_signal<int>(3);
  d.param_ref_signal<int>(val);
  d.const_param_ref_signal<int>(val);
  d.param_ref_signal_if_match<int>(val);
  d.cast_signal(&val);
  EXPECT_EQ(val, 5);
}

TEST(Delegate, EachSetterCallsItsMethodWithTheParameter) {
  Receiver r;
  Delegate d;
  d.set<Receiver, &Receiver::on_void>(r);
  EXPECT_TRUE(d.is_set());
  EXPECT_EQ(d.get_receiver_ptr(), &r);
  d.signal();

  d.param_set<Receiver, int, &Receiver::on_int>(r);
  d.param_signal<int>(7);

  int val = 9;
  d.param_ref_set<Receiver, int, &Receiver::on_int_ref>(r);
  d.param_ref_signal<int>(val);
  EXPECT_EQ(val, 42);

  d.const_param_ref_set<Receiver, std::string, &Receiver::on_text>(r);
  d.const_param_ref_signal<std::string>(std::string("abc"));

  const std::vector<std::string> expected{"void", "int 7", "int& 9", "text abc"};
  EXPECT_EQ(r._log, expected);
}

TEST(Delegate, AMethodOfABaseClassIsCalledOnTheDerivedReceiver) {
  ReceiverChild r;
  Delegate d;
  d.set<ReceiverChild, &Receiver::on_void>(r);
  d.signal();
  ASSERT_EQ(r._log.size(), 1u);
  EXPECT_EQ(r._log[0], "void");
}

TEST(Delegate, AMethodOfABaseClassReachesItsBaseAtANonZeroOffset) {
  ReceiverAfterOther r;
  Delegate d;
  d.set<ReceiverAfterOther, &Receiver::on_void>(r);
  d.signal();
  d.param_set<ReceiverAfterOther, int, &Receiver::on_int>(r);
  d.param_signal<int>(5);
  const std::vector<std::string> expected{"void", "int 5"};
  EXPECT_EQ(r._log, expected);
  EXPECT_EQ(r._other_val, 2);
}

TEST(Delegate, ResetClearsTheBinding) {
  Receiver r;
  Delegate d;
  d.set<Receiver, &Receiver::on_void>(r);
  d.reset();
  EXPECT_FALSE(d.is_set());
  EXPECT_EQ(d.get_receiver_ptr(), nullptr);
  d.signal();
  EXPECT_TRUE(r._log.empty());
}

TEST(Delegate, CopiesCallTheSameMethodAndCompareEqual) {
  Receiver r;
  Delegate a;
  a.param_set<Receiver, int, &Receiver::on_int>(r);
  Delegate b(a);
  Delegate c;
  c = a;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == c);
  EXPECT_FALSE(a != c);
  c.param_signal<int>(4);
  ASSERT_EQ(r._log.size(), 1u);
  EXPECT_EQ(r._log[0], "int 4");
}

TEST(Delegate, EqualityNeedsTheSameReceiverAndTheSameMethod) {
  Receiver r1;
  Receiver r2;
  struct Case {
    const char *what;
    Delegate a;
    Delegate b;
    bool equal;
  };
  std::vector<Case> cases(4);
  cases[0].what = "same receiver and method";
  cases[0].a.set<Receiver, &Receiver::on_void>(r1);
  cases[0].b.set<Receiver, &Receiver::on_void>(r1);
  cases[0].equal = true;
  cases[1].what = "other receiver";
  cases[1].a.set<Receiver, &Receiver::on_void>(r1);
  cases[1].b.set<Receiver, &Receiver::on_void>(r2);
  cases[1].equal = false;
  cases[2].what = "other method";
  cases[2].a.set<Receiver, &Receiver::on_void>(r1);
  cases[2].b.set<Receiver, &Receiver::on_other_void>(r1);
  cases[2].equal = false;
  cases[3].what = "both empty";
  cases[3].equal = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    // Unequal delegates are ordered one way exactly; equal ones neither way.
    if (c.equal) {
      EXPECT_FALSE(c.a < c.b);
      EXPECT_FALSE(c.b < c.a);
    } else {
      EXPECT_NE(c.a < c.b, c.b < c.a);
    }
  }
}

TEST(Delegate, OrderingIsByReceiverAddressFirst) {
  Receiver pair[2];
  Delegate low;
  Delegate high;
  low.set<Receiver, &Receiver::on_other_void>(pair[0]);
  high.set<Receiver, &Receiver::on_void>(pair[1]);
  EXPECT_TRUE(low < high);
  EXPECT_FALSE(high < low);
}

TEST(Delegate, AMatchSignalCallsOnlyForTheExactDynamicType) {
  Receiver r;
  Delegate on_base;
  on_base.param_ref_set<Receiver, Base, &Receiver::on_base>(r);
  Delegate on_derived;
  on_derived.param_ref_set<Receiver, Derived, &Receiver::on_derived>(r);

  Derived derived;
  Base base;
  Base &derived_as_base = derived;

  on_base.param_ref_signal_if_match<Base>(derived_as_base); // derived object: no call
  on_base.param_ref_signal_if_match<Base>(base);            // exact type: call
  on_derived.param_ref_signal_if_match<Base>(base);         // base object: no call
  // A base reference to a derived object reaches the derived method with the
  // whole object, not the base part.
  on_derived.param_ref_signal_if_match<Base>(derived_as_base);

  const std::vector<std::string> expected{"base 1", "derived 3"};
  EXPECT_EQ(r._log, expected);
}

TEST(Delegate, CastSignalHandsTheUntypedParameterToTheMethod) {
  Receiver r;
  Delegate d;
  d.param_ref_set<Receiver, int, &Receiver::on_int_ref>(r);
  int val = 11;
  d.cast_signal(&val);
  EXPECT_EQ(val, 42);
  ASSERT_EQ(r._log.size(), 1u);
  EXPECT_EQ(r._log[0], "int& 11");
}

} // namespace
