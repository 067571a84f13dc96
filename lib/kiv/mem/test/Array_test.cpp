#include "kiv/mem/Array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// "+3", "c103", "-3": built by appending, since g++ 12 warns wrongly
// (-Wrestrict) on a literal + std::string in optimised builds.
std::string tag(char event, int id) {
  std::string txt(1, event);
  txt += std::to_string(id);
  return txt;
}

// Records construction and destruction order; the constructor throws at the
// requested index.
struct Logged {
  static std::vector<std::string> log;
  static int next_id;
  static int throw_at;

  Logged() : id(next_id++) {
    if (id == throw_at) {
      throw std::runtime_error("no");
    }
    log.push_back(tag('+', id));
  }
  Logged(const Logged &other) : id(other.id + 100) { log.push_back(tag('c', id)); }
  Logged &operator=(const Logged &) = default;
  ~Logged() { log.push_back(tag('-', id)); }

  int id;
};

std::vector<std::string> Logged::log;
int Logged::next_id = 0;
int Logged::throw_at = -1;

void reset_log(int throw_at) {
  Logged::log.clear();
  Logged::next_id = 0;
  Logged::throw_at = throw_at;
}

TEST(Array, BuildsFirstToLastAndDestroysLastFirst) {
  reset_log(-1);
  {
    kiv::mem::Array<Logged, 3> arr;
    EXPECT_EQ(2, arr[2].id);
  }
  EXPECT_EQ((std::vector<std::string>{"+0", "+1", "+2", "-2", "-1", "-0"}), Logged::log);
}

TEST(Array, AFailingConstructorDestroysTheElementsBuilt) {
  reset_log(2);
  EXPECT_THROW((kiv::mem::Array<Logged, 4>()), std::runtime_error);
  EXPECT_EQ((std::vector<std::string>{"+0", "+1", "-1", "-0"}), Logged::log);
}

TEST(Array, CopiesElementByElement) {
  reset_log(-1);
  kiv::mem::Array<Logged, 2> arr;
  Logged::log.clear();
  {
    kiv::mem::Array<Logged, 2> copy(arr);
    EXPECT_EQ(100, copy[0].id);
    EXPECT_EQ(101, copy[1].id);
  }
  EXPECT_EQ((std::vector<std::string>{"c100", "c101", "-101", "-100"}), Logged::log);
}

TEST(Array, IndexesAndReportsItsSize) {
  kiv::mem::Array<int, 5> arr;
  for (int pos = 0; pos < arr.size(); ++pos) {
    arr[pos] = pos * 10;
  }
  const kiv::mem::Array<int, 5> &const_arr = arr;
  EXPECT_EQ(40, const_arr[4]);
  EXPECT_EQ(5, arr.length());
  EXPECT_EQ(5, (kiv::mem::Array<int, 5>::NBR_ELT));
  static_assert(sizeof(kiv::mem::Array<char, 64>) == 64, "held in place");
}

} // namespace
