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

TEST(Event, values_pop_back_in_push_order_and_the_read_position_ends_at_the_end) {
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

TEST(Event, a_literal_text_is_stored_as_a_text_pointer) {
  Event event;
  event.push("abc");
  EXPECT_STREQ(event.pop<const char *>(), "abc");
}

TEST(Event, a_read_of_another_type_is_logged_and_refused) {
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

TEST(Event, a_refused_read_leaves_the_argument_in_place) {
  Event event;
  event.push(Color_RED);
  kiv::test::LogCapture cap;
  EXPECT_THROW(event.pop<int>(), std::runtime_error);
  EXPECT_EQ(event.get_read_pos(), 0u);
  EXPECT_EQ(event.pop<Color>(), Color_RED);
}

TEST(Event, get_returns_the_stored_object_in_place_until_pop_takes_it) {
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

TEST(Event, skip_destroys_the_argument_and_moves_on) {
  const int live_before = Tracked::_nbr_live;
  Event event;
  event.push(Tracked(1));
  event.push(2);
  EXPECT_EQ(Tracked::_nbr_live, live_before + 1);
  event.skip<Tracked>();
  EXPECT_EQ(Tracked::_nbr_live, live_before);
  EXPECT_EQ(event.pop<int>(), 2);
}

TEST(Event, push_front_puts_the_value_before_the_others) {
  Event event;
  event.push(2);
  event.push(3);
  event.push_front(std::string("route"));
  EXPECT_EQ(event.pop<std::string>(), "route");
  EXPECT_EQ(event.pop<int>(), 2);
  EXPECT_EQ(event.pop<int>(), 3);
}

TEST(Event, objects_survive_the_growth_of_the_buffer_in_place) {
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

TEST(Event, arguments_left_unread_are_destroyed_with_the_event) {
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

TEST(Event, tags_tell_apart_signedness_and_enumerations) {
  EXPECT_EQ(Event::write_type<int>(), Event::write_type<int>());
  EXPECT_NE(Event::write_type<int>(), Event::write_type<unsigned int>());
  EXPECT_NE(Event::write_type<int>(), Event::write_type<Color>());
}

TEST(Event, check_type_accepts_the_stored_type_and_refuses_another) {
  Event event;
  event.push(1);
  event.push(2.5);
  EXPECT_NO_THROW(event.check_type<int>(0));
  EXPECT_NO_THROW(event.check_type<double>(1));
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_text([&] { event.check_type<int>(1); }), "kiv::task::Event::check_type(): type mismatch.");
  EXPECT_TRUE(cap.contains("Expected int got double"));
}

TEST(Event, a_copy_reads_from_the_start_and_shares_what_was_read) {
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

TEST(Event, a_pooled_event_goes_back_when_its_last_reference_is_given_up) {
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

TEST(Event, giving_up_a_reference_twice_changes_nothing) {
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

TEST(Event, assignment_gives_up_the_former_reference) {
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

TEST(Event, the_event_of_a_cell_cannot_be_assigned_to) {
  Event &pooled = Event::get("pooled");
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_text([&] { pooled = Event(); }),
            "kiv::task::Event::operator=(): Cannot assign to the event of a pool cell.");
  pooled.return_cell();
}

} // namespace
