#include "kiv/odbg/Debugger.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Port.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::odbg::Debugger;
using kiv::task::Event;
using kiv::task::EventProvider;

enum Color : int { Color_RED = 0, Color_GREEN = 1 };

// Counts live instances, and knows its own address: a copy moved byte-wise
// would find the address of its former place.
class Tracked {
public:
  static std::atomic<int> _nbr_live;

  explicit Tracked(int val = 0) : _val(val), _self_ptr(this), _heap(64, 'x') { ++_nbr_live; }
  Tracked(const Tracked &other) : _val(other._val), _self_ptr(this), _heap(other._heap) { ++_nbr_live; }
  Tracked(Tracked &&other) noexcept : _val(other._val), _self_ptr(this), _heap(std::move(other._heap)) {
    ++_nbr_live;
  }
  Tracked &operator=(const Tracked &other) {
    _val = other._val;
    _heap = other._heap;
    return *this;
  }
  ~Tracked() { --_nbr_live; }

  bool is_in_place() const { return _self_ptr == this; }
  int _val;

private:
  const Tracked *_self_ptr;
  std::string _heap;
};

std::atomic<int> Tracked::_nbr_live{0};

template <class F>
std::string error_text(F fn) {
  try {
    fn();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Event, ValuesPopBackInPushOrderAndTheReadPositionEndsAtTheEnd) {
  Event event;
  int val = 17;
  const std::string txt = "forty-two";
  event.push(42);
  event.push(txt);
  event.push(&val);
  EXPECT_EQ(event.pop<int>(), 42);
  EXPECT_EQ(event.pop<std::string>(), "forty-two");
  EXPECT_EQ(event.pop<int *>(), &val);
  EXPECT_EQ(event.get_read_pos(), 3u);
  EXPECT_EQ(error_text([&] { event.pop<int>(); }), "kiv::task::Event::pop(): read past the last argument.");
}

TEST(Event, ALiteralTextIsStoredAsATextPointer) {
  Event event;
  event.push("abc");
  EXPECT_STREQ(event.pop<const char *>(), "abc");
}

TEST(Event, AReadOfAnotherTypeIsLoggedAndRefused) {
  struct Case {
    const char *what_0;
    std::function<void(Event &)> push;
    std::function<void(Event &)> read;
    const char *log_0;
    const char *error_0;
  };
  const Case case_arr[] = {
      {"float for int", [](Event &e) { e.push(5); }, [](Event &e) { e.pop<float>(); }, "Expected float got int",
       "kiv::task::Event::pop(): type mismatch."},
      {"int for unsigned", [](Event &e) { e.push(5u); }, [](Event &e) { e.pop<int>(); },
       "Expected int got unsigned int", "kiv::task::Event::pop(): type mismatch."},
      {"int for an enumeration", [](Event &e) { e.push(Color_GREEN); }, [](Event &e) { e.pop<int>(); },
       "Expected int got (anonymous namespace)::Color", "kiv::task::Event::pop(): type mismatch."},
      {"long for int", [](Event &e) { e.push(5); }, [](Event &e) { e.skip<long>(); }, "Expected long got int",
       "kiv::task::Event::skip(): type mismatch."},
      {"text for a pointer", [](Event &e) { e.push(nullptr); }, [](Event &e) { e.get<std::string>(); },
       "got decltype(nullptr)", "kiv::task::Event::get(): type mismatch."},
      {"past the end", [](Event &) {}, [](Event &e) { e.pop<double>(); },
       "Expected double got the end of the arguments", "kiv::task::Event::pop(): read past the last argument."},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.what_0);
    Event event;
    c.push(event);
    kiv::test::LogCapture cap;
    EXPECT_EQ(error_text([&] { c.read(event); }), c.error_0);
    const auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Debugger::Level_ERROR);
    EXPECT_NE(lines[0].text.find(c.log_0), std::string::npos) << lines[0].text;
  }
}

TEST(Event, ARefusedReadLeavesTheArgumentInPlace) {
  Event event;
  event.push(Color_RED);
  kiv::test::LogCapture cap;
  EXPECT_THROW(event.pop<int>(), std::runtime_error);
  EXPECT_EQ(event.get_read_pos(), 0u);
  EXPECT_EQ(event.pop<Color>(), Color_RED);
}

TEST(Event, GetReturnsTheStoredObjectInPlaceUntilPopTakesIt) {
  Event event;
  event.push(std::string("kept"));
  event.push(3);
  std::string &first = event.get<std::string>();
  std::string &second = event.get<std::string>();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, "kept");
  EXPECT_EQ(event.get_read_pos(), 0u);
  EXPECT_EQ(event.pop<std::string>(), "kept");
  EXPECT_EQ(event.get_read_pos(), 1u);
  EXPECT_EQ(event.pop<int>(), 3);
}

TEST(Event, SkipDestroysTheArgumentAndMovesOn) {
  const int live_before = Tracked::_nbr_live;
  Event event;
  event.push(Tracked(1));
  event.push(2);
  EXPECT_EQ(Tracked::_nbr_live, live_before + 1);
  event.skip<Tracked>();
  EXPECT_EQ(Tracked::_nbr_live, live_before);
  EXPECT_EQ(event.pop<int>(), 2);
}

TEST(Event, PushFrontPutsTheValueBeforeTheOthers) {
  Event event;
  event.push(2);
  event.push(3);
  event.push_front(std::string("route"));
  EXPECT_EQ(event.pop<std::string>(), "route");
  EXPECT_EQ(event.pop<int>(), 2);
  EXPECT_EQ(event.pop<int>(), 3);
}

TEST(Event, ObjectsSurviveTheGrowthOfTheBufferInPlace) {
  const int live_before = Tracked::_nbr_live;
  {
    Event event;
    for (int i = 0; i < 200; ++i) {
      event.push(Tracked(i));
      event.push_front(std::string(40, static_cast<char>('a' + i % 26)));
    }
    for (int i = 199; i >= 0; --i) {
      EXPECT_EQ(event.pop<std::string>(), std::string(40, static_cast<char>('a' + i % 26)));
    }
    for (int i = 0; i < 200; ++i) {
      const Tracked &stored = event.get<Tracked>();
      ASSERT_TRUE(stored.is_in_place()) << i;
      EXPECT_EQ(event.pop<Tracked>()._val, i);
    }
  }
  EXPECT_EQ(Tracked::_nbr_live, live_before);
}

TEST(Event, ArgumentsLeftUnreadAreDestroyedWithTheEvent) {
  const int live_before = Tracked::_nbr_live;
  {
    Event event;
    event.push(Tracked(1));
    event.push(Tracked(2));
    event.pop<Tracked>();
  }
  EXPECT_EQ(Tracked::_nbr_live, live_before);

  Event &pooled = Event::get("test");
  pooled.push(Tracked(3));
  pooled.return_cell();
  EXPECT_EQ(Tracked::_nbr_live, live_before);
}

TEST(Event, TagsTellApartSignednessAndEnumerations) {
  EXPECT_EQ(Event::write_type<int>(), Event::write_type<int>());
  EXPECT_NE(Event::write_type<int>(), Event::write_type<unsigned int>());
  EXPECT_NE(Event::write_type<int>(), Event::write_type<Color>());
}

TEST(Event, CheckTypeAcceptsTheStoredTypeAndRefusesAnother) {
  Event event;
  event.push(1);
  event.push(2.5);
  EXPECT_NO_THROW(event.check_type<int>(0));
  EXPECT_NO_THROW(event.check_type<double>(1));
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_text([&] { event.check_type<int>(1); }), "kiv::task::Event::check_type(): type mismatch.");
  EXPECT_TRUE(cap.contains("Expected int got double"));
}

TEST(Event, ACopyReadsFromTheStartAndSharesWhatWasRead) {
  Event event;
  event.push(1);
  event.push(2);
  EXPECT_EQ(event.pop<int>(), 1);
  Event copy(event);
  EXPECT_EQ(copy.get_read_pos(), 0u);
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_text([&] { copy.pop<int>(); }), "kiv::task::Event::pop(): argument already read.");
  EXPECT_TRUE(cap.contains("Expected int got an argument already read"));
  copy.skip<int>();
  EXPECT_EQ(copy.pop<int>(), 2);
  EXPECT_EQ(error_text([&] { event.pop<int>(); }), "kiv::task::Event::pop(): argument already read.");
}

TEST(Event, APooledEventGoesBackWhenItsLastReferenceIsGivenUp) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  Event &event = Event::get("test::sender");
  EXPECT_STREQ(event.get_name(), "test::sender");
  ASSERT_NE(event.get_cell(), nullptr);
  EXPECT_TRUE(event.is_cell_event());
  EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1);
  event.push(7);
  {
    Event copy(event);
    EXPECT_STREQ(copy.get_name(), "test::sender");
    EXPECT_FALSE(copy.is_cell_event());
    event.return_cell();
    EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1);
    EXPECT_EQ(copy.pop<int>(), 7);
  }
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Event, GivingUpAReferenceTwiceChangesNothing) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  Event &event = Event::get("twice");
  Event copy(event);
  event.return_cell();
  event.return_cell();
  EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1);
  copy.return_cell();
  copy.return_cell();
  EXPECT_EQ(copy.get_cell(), nullptr);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Event, AssignmentGivesUpTheFormerReference) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  Event handle;
  {
    Event &a = Event::get("a");
    handle = a;
    a.return_cell();
  }
  Event &b = Event::get("b");
  b.push(9);
  handle = b;
  b.return_cell();
  EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1);
  EXPECT_STREQ(handle.get_name(), "b");
  EXPECT_EQ(handle.pop<int>(), 9);
  handle = Event();
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Event, TheEventOfACellCannotBeAssignedTo) {
  Event &pooled = Event::get("pooled");
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_text([&] { pooled = Event(); }),
            "kiv::task::Event::operator=(): Cannot assign to the event of a pool cell.");
  pooled.return_cell();
}

} // namespace
