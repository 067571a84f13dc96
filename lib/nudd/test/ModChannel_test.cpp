#include "nudd/ModChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A destination container and a channel container that write down what
// they are told.
class Dests : public nudd::ModDestContainerInterface {
public:
  std::vector<nudd::ModDest *> dest_arr;
  std::vector<std::string> log;
  long get_nbr_dest() const override { return static_cast<long>(dest_arr.size()); }
  nudd::ModDest &use_dest(long i) override { return *dest_arr[static_cast<std::size_t>(i)]; }
  const nudd::ModDest &use_dest(long i) const override { return *dest_arr[static_cast<std::size_t>(i)]; }
  void mod_value_changed(nudd::ModDest &d) override {
    log.push_back("value " + d.get_name() + " " + std::to_string(d.get_value()) + " " +
                  std::to_string(d.get_note_id()));
  }
  void dest_connection_changed(nudd::ModDest &d) override {
    log.push_back("conn " + d.get_name() + (d.has_channel() ? " on" : " off"));
  }
};

class Chns : public nudd::ModChannelContainerInterface {
public:
  nudd::ModChannel *chn_ptr = nullptr;
  int status_changes = 0;
  long get_nbr_chn() const override { return 1; }
  nudd::ModChannel &use_channel(long) override { return *chn_ptr; }
  const nudd::ModChannel &use_channel(long) const override { return *chn_ptr; }
  void channel_status_changed() override { ++status_changes; }
};

struct Graph {
  Dests dests;
  Chns chns;
  nudd::ModSrc src{"src"};
  nudd::ModDest a{"a"};
  nudd::ModDest b{"b"};
  nudd::ModChannel chn{"chn"};
  Graph() {
    a.set_container(&dests);
    b.set_container(&dests);
    dests.dest_arr = {&a, &b};
    chns.chn_ptr = &chn;
    chn.set_container(&chns);
    chn.set_source(&src);
  }
};

TEST(ModChannel, IdsCountUpWhateverTheKind) {
  nudd::ModSrc s;
  nudd::ModDest d;
  nudd::ModChannel c;
  EXPECT_GT(s.get_id(), 0);
  EXPECT_EQ(s.get_id() + 1, d.get_id());
  EXPECT_EQ(d.get_id() + 1, c.get_id());
  EXPECT_EQ("", s.get_name());
  s.set_name("pitch");
  EXPECT_EQ("pitch", s.get_name());
}

TEST(ModChannel, SameValueNotifiesOnlyWhenForced) {
  Graph g;
  ASSERT_TRUE(g.chn.add_dest(&g.a));
  g.dests.log.clear();
  g.src.set_value(0.5f, 60, false);
  g.src.set_value(0.5f, 60, false);
  EXPECT_EQ((std::vector<std::string>{"value a 0.500000 60"}), g.dests.log);
  g.src.set_value(0.5f, 60, true);
  EXPECT_EQ(2u, g.dests.log.size());
  g.src.set_value(0.5f, 61, false);
  EXPECT_EQ(3u, g.dests.log.size());
}

TEST(ModChannel, StatusFollowsTheLastActiveDestination) {
  Graph g;
  // A source without destinations is inactive; the first one wakes it.
  EXPECT_FALSE(g.chn.get_status());
  g.chn.add_dest(&g.a);
  g.chn.add_dest(&g.b);
  EXPECT_TRUE(g.chn.get_status());
  EXPECT_EQ(2, g.chns.status_changes);
  g.chns.status_changes = 0;
  g.b.activate(false);
  EXPECT_TRUE(g.chn.get_status());
  EXPECT_EQ(0, g.chns.status_changes);
  g.a.activate(false);
  EXPECT_FALSE(g.chn.get_status());
  EXPECT_EQ(1, g.chns.status_changes);
  g.a.activate(false);
  EXPECT_EQ(1, g.chns.status_changes);
  g.a.activate(true);
  EXPECT_TRUE(g.chn.get_status());
  EXPECT_EQ(2, g.chns.status_changes);
}

TEST(ModChannel, WithoutContainerTheStatusNeverMoves) {
  nudd::ModSrc src;
  nudd::ModDest d;
  nudd::ModChannel chn;
  chn.set_source(&src);
  chn.add_dest(&d);
  d.activate(false);
  EXPECT_TRUE(chn.get_status());
  chn.remove_dest(&d);
  EXPECT_TRUE(chn.get_status());
}

TEST(ModChannel, DestinationsConnectOnceAndKeepTheirOrder) {
  Graph g;
  nudd::ModDest c{"c"};
  c.set_container(&g.dests);
  EXPECT_TRUE(g.chn.add_dest(&g.a));
  EXPECT_TRUE(g.chn.add_dest(&g.b));
  EXPECT_TRUE(g.chn.add_dest(&c));
  EXPECT_FALSE(g.chn.add_dest(&g.a));
  EXPECT_EQ(3, g.chn.get_nbr_dest());
  EXPECT_TRUE(g.chn.remove_dest(&g.b));
  EXPECT_FALSE(g.chn.remove_dest(&g.b));
  EXPECT_FALSE(g.b.has_channel());
  g.dests.log.clear();
  g.src.set_value(1.0f, 7, false);
  EXPECT_EQ((std::vector<std::string>{"value a 1.000000 7", "value c 1.000000 7"}), g.dests.log);
}

TEST(ModChannel, ConnectionsReachTheContainer) {
  Graph g;
  g.chn.add_dest(&g.a);
  g.chn.remove_dest(&g.a);
  EXPECT_EQ((std::vector<std::string>{"conn a on", "conn a off"}), g.dests.log);
}

TEST(ModChannel, UnconnectedDestinationReadsNothing) {
  nudd::ModDest d;
  EXPECT_EQ(0.0f, d.get_value());
  EXPECT_EQ(-1, d.get_note_id());
  nudd::ModChannel chn;
  EXPECT_FALSE(chn.has_source());
  EXPECT_EQ(0.0f, chn.get_value());
  EXPECT_EQ(-1, chn.get_note_id());
}

TEST(ModChannel, RestoreDisconnectsEverything) {
  Graph g;
  g.chn.add_dest(&g.a);
  g.chn.add_dest(&g.b);
  g.chn.restore();
  EXPECT_FALSE(g.chn.has_source());
  EXPECT_FALSE(g.chn.has_dest());
  EXPECT_FALSE(g.a.has_channel());
  EXPECT_FALSE(g.b.has_channel());
  EXPECT_TRUE(g.chn.get_status());
  g.dests.log.clear();
  g.src.set_value(0.25f, 1, false); // the source has no channel any more
  EXPECT_TRUE(g.dests.log.empty());
}

class Ramp : public nudd::ModWrapperBase {
protected:
  void do_tick(long nbr_spl, float *raw_ptr, float *amount_ptr) override {
    *raw_ptr = static_cast<float>(nbr_spl) / 100.0f;
    *amount_ptr = 0.5f;
  }
};

class Probe : public nudd::ModProbeInterface {
public:
  std::vector<std::string> log;
  void probe(long n, float raw, float amount) override {
    log.push_back(std::to_string(n) + " " + std::to_string(raw) + " " + std::to_string(amount));
  }
};

TEST(ModChannel, WrapperTicksAndFeedsItsProbe) {
  Ramp r;
  EXPECT_EQ(0.0f, r.get_val());
  Probe p;
  r.set_probe(p);
  r.tick(64);
  EXPECT_FLOAT_EQ(0.64f, r.get_raw_val());
  EXPECT_FLOAT_EQ(0.5f, r.get_amount());
  EXPECT_FLOAT_EQ(0.32f, r.get_val());
  EXPECT_EQ((std::vector<std::string>{"64 0.640000 0.500000"}), p.log);
  r.remove_probe();
  r.tick(32);
  EXPECT_EQ(1u, p.log.size());
}

} // namespace
