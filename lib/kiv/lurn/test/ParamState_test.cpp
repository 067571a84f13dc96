#include "kiv/gesk/DescParamList.h"
#include "kiv/lurn/MapNoteIdToElt.h"
#include "kiv/lurn/ParamState.h"
#include "kiv/lurn/VarEngine.h"
#include "kiv/smev/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace kiv::lurn;
using kiv::smev::ParamScope;
using Msg = ParamHub2Msg;

// A client that records what reaches it; notifications come from the hub's
// thread, messages from the draining thread.
class Client : public ParamStateClientCbInterface {
public:
  std::vector<Msg> msgs() const {
    std::lock_guard<std::mutex> lock(_mtx);
    return _msg_list;
  }
  size_t nbr_msgs() const {
    std::lock_guard<std::mutex> lock(_mtx);
    return _msg_list.size();
  }
  std::atomic<int> _nbr_notif{0};
  int _nbr_scans = 0;

protected:
  void do_begin_scan() override { ++_nbr_scans; }
  bool do_end_scan() override { return false; }
  void do_handle_hub_msg(const Msg &msg) override {
    std::lock_guard<std::mutex> lock(_mtx);
    _msg_list.push_back(msg);
  }
  void do_notify_param_change() override { ++_nbr_notif; }

private:
  mutable std::mutex _mtx;
  std::vector<Msg> _msg_list;
};

Msg make_msg(int emit_id, Msg::Type type, int scope, int elt, int index, double val = 0) {
  Msg msg;
  msg._emit_id = emit_id;
  msg._type = type;
  msg._scope = ParamScope(scope);
  msg._elt = elt;
  msg._index = index;
  msg._val = val;
  return msg;
}

kiv::gesk::DescParamList make_desc(int nbr_global, int nbr_audio_in = 0, int nbr_note_in = 0) {
  kiv::gesk::DescParamList desc;
  desc.set_nbr_param(kiv::smev::ParamScope_GLOBAL, nbr_global);
  desc.set_nbr_param(kiv::smev::ParamScope_AUDIO_IN, nbr_audio_in);
  desc.set_nbr_param(kiv::smev::ParamScope_DATA_NOTE_IN, nbr_note_in);
  return desc;
}

// A pool, a mask, a priority map and one state with its client.
class Fixture {
public:
  explicit Fixture(const kiv::gesk::DescParamList &desc, ParamEmitId no_echo = ParamEmitId_UNDEFINED,
                   long nbr_cells = 20000) {
    _pool.expand_to(nbr_cells);
    _mask = {ParamEmitId_PLUG_VIEWCTRL};
    _prio = {{10, 6}, {11, 4}, {ParamEmitId_HOST, 1}};
    _state.init(_mask, _prio, &_pool, &_client, desc, true, no_echo);
  }
  void scan(const std::vector<Msg> &msg_list, bool expected_end) {
    _state.begin_scan();
    for (const Msg &m : msg_list) {
      _state.handle_hub_msg(m);
    }
    EXPECT_EQ(_state.end_scan(), expected_end);
  }

  ParamFilter::MsgPool _pool;
  ParamState::EmitIdSet _mask;
  ParamState::PrioMap _prio;
  Client _client;
  ParamState _state;
};

TEST(ParamState, MaskedEmittersQueueNothingAndNotifyNoOne) {
  Fixture fx(make_desc(2));
  const unsigned int avail = fx._pool.get_nbr_avail_cells();
  fx.scan({make_msg(ParamEmitId_PLUG_VIEWCTRL, Msg::Type_PARAM, 0, 0, 1, 0.5)}, false);
  EXPECT_EQ(fx._client._nbr_notif, 0);
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), avail);
  fx._state.process_param_queue();
  EXPECT_EQ(fx._client.nbr_msgs(), 0u);
}

TEST(ParamState, OneAcceptedMessageNotifiesOnce) {
  Fixture fx(make_desc(2));
  fx.scan({make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 1, 0.5)}, true);
  EXPECT_EQ(fx._client._nbr_notif, 1);
  fx.scan({}, false);
  EXPECT_EQ(fx._client._nbr_notif, 1);
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0]._val, 0.5);
  double val = 0;
  EXPECT_EQ(fx._state.use_scope(0).get_param_val(0, 1, val), 0);
  EXPECT_EQ(val, 0.5);
}

TEST(ParamState, ElementCountsFollowTheDescription) {
  Fixture fx(make_desc(1, 3, 2));
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_GLOBAL).get_nbr_elt(), 1);
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_AUDIO_IN).get_nbr_elt(), 0);
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_AUDIO_OUT).get_nbr_elt(), 0);
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_DATA_NOTE_IN).get_nbr_elt(),
            VarEngine::use_instance().get_max_nbr_simult_notes_per_plug());
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_DATA_NOTE_IN).get_nbr_elt(), 256);
  EXPECT_EQ(fx._state.use_scope(kiv::smev::ParamScope_DATA_NOTE_OUT).get_nbr_elt(), 0);
  fx._state.set_nbr_elt(kiv::smev::ParamScope_AUDIO_IN, 2);
  Fixture other(make_desc(1, 3, 2));
  other._state.copy_elt_set(fx._state);
  EXPECT_EQ(other._state.use_scope(kiv::smev::ParamScope_AUDIO_IN).get_nbr_elt(), 2);
  EXPECT_EQ(other._state.use_scope(kiv::smev::ParamScope_AUDIO_IN).get_nbr_param(), 3);
  Fixture empty(make_desc(0));
  EXPECT_EQ(empty._state.use_scope(kiv::smev::ParamScope_GLOBAL).get_nbr_elt(), 0);
}

TEST(ParamState, TheStrongerGestureWinsAndHandsOverTheWeakerValue) {
  Fixture fx(make_desc(1));
  const int a = 10; // priority 6
  const int b = 11; // priority 4
  fx.scan({make_msg(a, Msg::Type_GEST_BEG, 0, 0, 0), make_msg(b, Msg::Type_GEST_BEG, 0, 0, 0),
           make_msg(a, Msg::Type_PARAM, 0, 0, 0, 0.3), make_msg(b, Msg::Type_PARAM, 0, 0, 0, 0.5),
           make_msg(a, Msg::Type_PARAM, 0, 0, 0, 0.7), make_msg(ParamEmitId_LIVE, Msg::Type_PARAM, 0, 0, 0, 0.9),
           make_msg(b, Msg::Type_GEST_END, 0, 0, 0)},
          true);
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[0]._type, Msg::Type_GEST_BEG);
  EXPECT_EQ(msgs[0]._emit_id, a);
  EXPECT_EQ(msgs[1]._emit_id, b);
  EXPECT_EQ(msgs[2]._type, Msg::Type_PARAM);
  EXPECT_EQ(msgs[2]._emit_id, b);
  EXPECT_EQ(msgs[2]._val, 0.5);
  EXPECT_EQ(msgs[3]._type, Msg::Type_PARAM);
  EXPECT_EQ(msgs[3]._emit_id, b);
  EXPECT_EQ(msgs[3]._val, 0.7);
  EXPECT_EQ(msgs[4]._type, Msg::Type_GEST_END);
  EXPECT_EQ(msgs[4]._emit_id, b);
  double val = 0;
  EXPECT_EQ(fx._state.use_scope(0).get_param_val(0, 0, val), 0);
  EXPECT_EQ(val, 0.7);
  EXPECT_EQ(fx._client._nbr_scans, 1);
}

TEST(ParamState, TheNoEchoEmitterChangesTheValueSilently) {
  Fixture fx(make_desc(1), ParamEmitId_PLUG_DSP);
  fx.scan({make_msg(ParamEmitId_PLUG_DSP, Msg::Type_GEST_BEG, 0, 0, 0),
           make_msg(ParamEmitId_PLUG_DSP, Msg::Type_PARAM, 0, 0, 0, 0.25),
           make_msg(ParamEmitId_PLUG_DSP, Msg::Type_GEST_END, 0, 0, 0)},
          true);
  fx._state.process_param_queue();
  EXPECT_EQ(fx._client.nbr_msgs(), 0u);
  double val = 0;
  EXPECT_EQ(fx._state.use_scope(0).get_param_val(0, 0, val), 0);
  EXPECT_EQ(val, 0.25);
}

TEST(ParamState, BadScopesElementsAndIndicesAreDropped) {
  Fixture fx(make_desc(2, 1));
  fx._state.set_nbr_elt(kiv::smev::ParamScope_AUDIO_IN, 2);
  fx.scan({make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 7, 0, 0, 0.1), make_msg(ParamEmitId_HOST, Msg::Type_PARAM, -1, 0, 0, 0.1),
           make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 1, 2, 0, 0.1), make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 1, -1, 0, 0.1),
           make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 1, 0, 0.1), make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 2, 0.1),
           make_msg(ParamEmitId_HOST, Msg::Type(5), 0, 0, 0, 0.1), make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 1, 1, 0, 0.2)},
          true);
  const unsigned int avail = fx._pool.get_nbr_avail_cells();
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0]._val, 0.2);
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), avail + 8);
}

// One round of a routing case: what changes before the scan, then the
// scan's messages.
struct RouteRound {
  std::function<void(ParamState &)> _before;
  std::vector<Msg> _msg_list;
};

Msg host_val(int scope, int elt, int index, double val) {
  return make_msg(ParamEmitId_HOST, Msg::Type_PARAM, scope, elt, index, val);
}

// Messages naming the element of the message before them skip its look-up;
// every message must still reach the element that a fresh look-up finds, in
// any scope, across note changes and element count changes.
TEST(ParamState, RepeatedElementsReachWhatAFreshLookUpFinds) {
  constexpr int G = kiv::smev::ParamScope_GLOBAL;
  constexpr int A = kiv::smev::ParamScope_AUDIO_IN;
  constexpr int N = kiv::smev::ParamScope_DATA_NOTE_IN;
  const auto nothing = [](ParamState &) {};
  const std::vector<std::vector<RouteRound>> case_list = {
      // The same element again and again, bad indices between.
      {{nothing, {host_val(G, 0, 0, 0.1), host_val(G, 0, 1, 0.2), host_val(G, 0, 9, 0.3), host_val(G, 0, 0, 0.4),
                  host_val(G, 1, 0, 0.5), host_val(G, 0, -1, 0.6), host_val(G, 0, 1, 0.7)}}},
      // Pins taking turns, repeated, and missing ones between.
      {{[](ParamState &s) { s.set_nbr_elt(A, 2); },
        {host_val(A, 0, 0, 1.0), host_val(A, 1, 0, 1.1), host_val(A, 0, 0, 1.2), host_val(A, 1, 0, 1.3),
         host_val(A, 1, 0, 1.4), host_val(A, 5, 0, 1.5), host_val(A, 1, 0, 1.6), host_val(A, -1, 0, 1.7),
         host_val(A, 0, 0, 1.8)}}},
      // Pins dropped and added between rounds while the last one is known.
      {{[](ParamState &s) { s.set_nbr_elt(A, 2); }, {host_val(A, 1, 0, 2.0), host_val(A, 1, 0, 2.1)}},
       {[](ParamState &s) { s.set_nbr_elt(A, 1); }, {host_val(A, 1, 0, 2.2), host_val(A, 0, 0, 2.3)}},
       {[](ParamState &s) { s.set_nbr_elt(A, 3); }, {host_val(A, 1, 0, 2.4), host_val(A, 2, 0, 2.5)}}},
      // Notes: unknown ones, removals and additions between rounds.
      {{[](ParamState &s) {
          s.use_scope(N).add_note(500);
          s.use_scope(N).add_note(501);
        },
        {host_val(N, 500, 0, 3.0), host_val(N, 500, 1, 3.1), host_val(N, 501, 0, 3.2), host_val(N, 999, 0, 3.3),
         host_val(N, 999, 0, 3.4), host_val(N, 500, 0, 3.5)}},
       {[](ParamState &s) { s.use_scope(N).mark_note_for_removal(500); }, {host_val(N, 500, 0, 3.6)}},
       {nothing, {host_val(N, 500, 0, 3.7), host_val(N, 501, 1, 3.8)}},
       {[](ParamState &s) { s.use_scope(N).add_note(502); },
        {host_val(N, 502, 0, 3.9), host_val(N, 500, 0, 4.0), host_val(N, 502, 1, 4.1)}},
       {[](ParamState &s) { s.use_scope(N).add_note(500); }, {host_val(N, 500, 1, 4.2), host_val(N, 500, 1, 4.3)}}},
      // Scopes taking turns, each keeping its own last element.
      {{[](ParamState &s) {
          s.set_nbr_elt(A, 2);
          s.use_scope(N).add_note(7);
        },
        {host_val(G, 0, 0, 5.0), host_val(A, 1, 0, 5.1), host_val(G, 0, 1, 5.2), host_val(N, 7, 1, 5.3),
         host_val(A, 1, 0, 5.4), host_val(N, 7, 0, 5.5), host_val(7, 0, 0, 5.6), host_val(A, 0, 0, 5.7),
         host_val(G, 0, 0, 5.8)}}},
  };
  for (size_t case_pos = 0; case_pos < case_list.size(); ++case_pos) {
    SCOPED_TRACE(case_pos);
    Fixture fx(make_desc(2, 1, 2));
    size_t nbr_seen = 0;
    for (const RouteRound &round : case_list[case_pos]) {
      round._before(fx._state);
      // What the look-ups without the cache give, before the round runs.
      std::vector<Msg> expected;
      for (const Msg &msg : round._msg_list) {
        if (msg._scope < 0 || msg._scope >= kiv::smev::ParamScope_NBR_ELT) {
          continue;
        }
        const ParamAggrScope &scope = fx._state.use_scope(msg._scope);
        int elt = -1;
        if (scope.find_elt(elt, msg._elt) == nullptr || msg._index < 0 || msg._index >= scope.get_nbr_param()) {
          continue;
        }
        Msg routed = msg;
        routed._elt = elt;
        expected.push_back(routed);
      }
      fx.scan(round._msg_list, true);
      fx._state.process_param_queue();
      const auto msgs = fx._client.msgs();
      ASSERT_EQ(msgs.size(), nbr_seen + expected.size());
      for (size_t k = 0; k < expected.size(); ++k) {
        const Msg &got = msgs[nbr_seen + k];
        EXPECT_EQ(got._scope, expected[k]._scope) << k;
        EXPECT_EQ(got._elt, expected[k]._elt) << k;
        EXPECT_EQ(got._index, expected[k]._index) << k;
        EXPECT_EQ(got._val, expected[k]._val) << k;
      }
      nbr_seen = msgs.size();
    }
  }
}

// Cells that follow each other in memory are filled and walked without
// reading their links, the others along their links: the messages must come
// out the same whatever order the pool hands its cells out in, scans long or
// short, across runs of either kind.
TEST(ParamState, MessagesArriveInOrderWhateverTheOrderOfThePoolsCells) {
  using CellType = ParamFilter::MsgPool::CellType;
  // Positions (in address order) in the order the cells are given back to
  // the pool: the last one given back is the first handed out.
  using Order = std::function<std::vector<size_t>(size_t)>;
  const std::vector<std::pair<const char *, Order>> order_list = {
      {"address order", [](size_t n) {
         std::vector<size_t> pos_list;
         for (size_t k = n; k-- > 0;) {
           pos_list.push_back(k);
         }
         return pos_list;
       }},
      {"reverse order", [](size_t n) {
         std::vector<size_t> pos_list;
         for (size_t k = 0; k < n; ++k) {
           pos_list.push_back(k);
         }
         return pos_list;
       }},
      {"every third", [](size_t n) {
         std::vector<size_t> pos_list;
         for (size_t start = 0; start < 3; ++start) {
           for (size_t k = start; k < n; k += 3) {
             pos_list.push_back(k);
           }
         }
         return pos_list;
       }},
      {"stretches of five, jumping", [](size_t n) {
         std::vector<size_t> pos_list;
         for (size_t block = 0; block * 5 < n; block += 2) {
           for (size_t k = std::min(n, block * 5 + 5); k-- > block * 5;) {
             pos_list.push_back(k);
           }
         }
         for (size_t block = 1; block * 5 < n; block += 2) {
           for (size_t k = std::min(n, block * 5 + 5); k-- > block * 5;) {
             pos_list.push_back(k);
           }
         }
         return pos_list;
       }},
  };
  const int len_arr[] = {1, 2, 7, 40, 63};
  for (const auto &[name, order] : order_list) {
    for (const int len : len_arr) {
      SCOPED_TRACE(::testing::Message() << name << ", " << len << " messages");
      Fixture fx(make_desc(3), ParamEmitId_UNDEFINED, 64);
      std::vector<CellType *> cell_list;
      while (CellType *cell = fx._pool.take_cell(false)) {
        cell_list.push_back(cell);
      }
      ASSERT_GE(cell_list.size(), 64u);
      std::sort(cell_list.begin(), cell_list.end(), std::less<CellType *>());
      for (const size_t pos : order(cell_list.size())) {
        fx._pool.return_cell(*cell_list[pos]);
      }
      std::vector<Msg> msg_list;
      for (int k = 0; k < len; ++k) {
        msg_list.push_back(host_val(kiv::smev::ParamScope_GLOBAL, 0, k % 3, double(k)));
      }
      for (int round = 0; round < 3; ++round) {
        fx.scan(msg_list, true);
        fx._state.process_param_queue();
        EXPECT_EQ(fx._pool.get_nbr_avail_cells(), unsigned(cell_list.size()));
      }
      const auto msgs = fx._client.msgs();
      ASSERT_EQ(msgs.size(), size_t(3 * len));
      for (size_t k = 0; k < msgs.size(); ++k) {
        EXPECT_EQ(msgs[k]._val, double(k % size_t(len))) << k;
        EXPECT_EQ(msgs[k]._index, int(k % size_t(len)) % 3) << k;
      }
    }
  }
}

TEST(ParamState, AnEmptyPoolDropsMessagesWithoutGrowing) {
  Fixture fx(make_desc(1), ParamEmitId_UNDEFINED, 1);
  const int nbr_zones = fx._pool.get_nbr_zones();
  const unsigned int avail = fx._pool.get_nbr_avail_cells();
  std::vector<Msg> msg_list(avail + 5, make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, 0.5));
  fx.scan(msg_list, true);
  EXPECT_EQ(fx._pool.get_nbr_zones(), nbr_zones);
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), 0u);
  fx._state.process_param_queue();
  EXPECT_EQ(fx._client.nbr_msgs(), size_t(avail));
}

TEST(ParamState, NoteScopesRouteByNoteIdentifierUntilRemoval) {
  Fixture fx(make_desc(0, 0, 2));
  ParamAggrScope &scope = fx._state.use_scope(kiv::smev::ParamScope_DATA_NOTE_IN);
  EXPECT_TRUE(scope.is_note());
  EXPECT_EQ(scope.add_note(500), 0);
  EXPECT_EQ(scope.add_note(501), 1);
  EXPECT_EQ(scope.add_note(500), 0);
  fx.scan({make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 5, 501, 1, 0.4),
           make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 5, 999, 1, 0.6)},
          true);
  scope.mark_note_for_removal(501);
  EXPECT_EQ(fx._client._nbr_notif, 2); // the scan, then the removal mark
  fx._state.process_param_queue();
  auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0]._elt, 1); // the element, not the note
  int elt = -1;
  EXPECT_FALSE(scope.map_note_id_to_elt(elt, 501));
  EXPECT_TRUE(scope.map_note_id_to_elt(elt, 500));
  double val = 0;
  EXPECT_EQ(scope.get_param_val(501, 1, val), kiv::smev::Err_OUT_OF_RANGE);
  EXPECT_EQ(scope.get_param_val(500, 1, val), kiv::smev::Err_DATA_NOT_AVAILABLE);
  EXPECT_EQ(scope.get_param_val(500, 2, val), kiv::smev::Err_OUT_OF_RANGE);
}

TEST(ParamState, DestroyingAFullQueueReportsFromTenThousand) {
  for (int nbr : {9999, 10000}) {
    kiv::test::LogCapture cap;
    {
      Fixture fx(make_desc(1));
      std::vector<Msg> msg_list(size_t(nbr), make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, 0.5));
      fx.scan(msg_list, true);
    }
    if (nbr == 10000) {
      EXPECT_TRUE(cap.contains("dtor: 10000 messages were accumulated in the queue. That's a lot!"));
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
    } else {
      EXPECT_TRUE(cap.lines().empty());
    }
  }
}

class ClientFactory : public ParamStateClientCbFactoryInterface {
public:
  bool _throw_flag = false;
  ParamStateInterface *_last_state_ptr = nullptr;

protected:
  ParamStateClientCbInterface *do_create_param_cb(ParamStateInterface &state) override {
    if (_throw_flag) {
      throw std::runtime_error("no client");
    }
    _last_state_ptr = &state;
    _client_list.push_back(std::make_unique<Client>());
    return _client_list.back().get();
  }

public:
  // The factory's caller owns the clients; this test keeps them here.
  std::vector<std::unique_ptr<Client>> _client_list;
};

TEST(ParamState, FactoryMakesStatesAndGivesNullWhenTheClientFails) {
  ParamFilter::MsgPool pool;
  pool.expand_to(100);
  ClientFactory cb_fact;
  ParamStateFactory fact;
  fact.init({ParamEmitId_LIVE}, {{ParamEmitId_HOST, 1}}, &pool, &cb_fact, ParamEmitId_HOST);
  const auto desc = make_desc(1);
  std::unique_ptr<ParamHubObsInterface> obs_aptr(fact.create(desc));
  ASSERT_NE(obs_aptr, nullptr);
  auto *state_ptr = dynamic_cast<ParamState *>(obs_aptr.get());
  ASSERT_NE(state_ptr, nullptr);
  EXPECT_EQ(cb_fact._last_state_ptr, state_ptr);
  state_ptr->begin_scan();
  state_ptr->handle_hub_msg(make_msg(ParamEmitId_LIVE, Msg::Type_PARAM, 0, 0, 0, 0.5));
  EXPECT_FALSE(state_ptr->end_scan());
  obs_aptr.reset();
  EXPECT_EQ(cb_fact._client_list.size(), 1u);
  cb_fact._throw_flag = true;
  fact.disable_mutex();
  EXPECT_EQ(fact.create(desc), nullptr);
}

TEST(ParamState, FedOnOneThreadDrainedOnAnotherDeliversEveryMessageInOrder) {
  Fixture fx(make_desc(1));
  constexpr int nbr_msg = 20000;
  std::atomic<bool> done_flag{false};
  std::thread hub([&] {
    for (int k = 0; k < nbr_msg; ++k) {
      fx._state.begin_scan();
      fx._state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
      if (k % 3 == 0) {
        fx._state.handle_hub_msg(make_msg(ParamEmitId_PLUG_VIEWCTRL, Msg::Type_PARAM, 0, 0, 0, -1.0));
      }
      fx._state.end_scan();
    }
    done_flag = true;
  });
  const bool ok = kiv::test::wait_until([&] {
    fx._state.process_param_queue();
    return fx._client.nbr_msgs() >= size_t(nbr_msg);
  });
  hub.join();
  fx._state.process_param_queue();
  ASSERT_TRUE(ok);
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), size_t(nbr_msg));
  for (int k = 0; k < nbr_msg; ++k) {
    ASSERT_EQ(msgs[size_t(k)]._val, double(k));
  }
  EXPECT_EQ(fx._client._nbr_notif, nbr_msg);
}

TEST(ParamState, ALongScanReachesTheClientInOrderAndEveryCellGoesBack) {
  Fixture fx(make_desc(1), ParamEmitId_UNDEFINED, 5000);
  const unsigned int avail = fx._pool.get_nbr_avail_cells();
  constexpr int nbr_msg = 1000;
  std::vector<Msg> msg_list;
  for (int k = 0; k < nbr_msg; ++k) {
    msg_list.push_back(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
    if (k % 7 == 0) {
      msg_list.push_back(make_msg(ParamEmitId_PLUG_VIEWCTRL, Msg::Type_PARAM, 0, 0, 0, -1.0));
    }
  }
  fx.scan(msg_list, true);
  // Between scans the filter holds no spare cell.
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), avail - unsigned(nbr_msg));
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), size_t(nbr_msg));
  for (int k = 0; k < nbr_msg; ++k) {
    ASSERT_EQ(msgs[size_t(k)]._val, double(k));
  }
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), avail);
}

TEST(ParamState, AScanReachesTheQueueAtItsEnd) {
  Fixture fx(make_desc(1));
  fx._state.begin_scan();
  fx._state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, 0.25));
  fx._state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, 0.5));
  fx._state.process_param_queue();
  EXPECT_EQ(fx._client.nbr_msgs(), 0u);
  EXPECT_TRUE(fx._state.end_scan());
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0]._val, 0.25);
  EXPECT_EQ(msgs[1]._val, 0.5);
}

TEST(ParamState, MessagesBeyondTheFreeCellsAreDroppedAndTheFirstOnesKeepTheirOrder) {
  // One zone of 64 cells.
  Fixture fx(make_desc(1), ParamEmitId_UNDEFINED, 1);
  ASSERT_EQ(fx._pool.get_nbr_avail_cells(), 64u);
  std::vector<Msg> msg_list;
  for (int k = 0; k < 100; ++k) {
    msg_list.push_back(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
  }
  fx.scan(msg_list, true);
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), 0u);
  fx._state.process_param_queue();
  const auto msgs = fx._client.msgs();
  ASSERT_EQ(msgs.size(), 64u);
  for (int k = 0; k < 64; ++k) {
    ASSERT_EQ(msgs[size_t(k)]._val, double(k));
  }
  EXPECT_EQ(fx._pool.get_nbr_avail_cells(), 64u);
  // The pool serves the next scan again.
  fx.scan({make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, 7.0)}, true);
  fx._state.process_param_queue();
  EXPECT_EQ(fx._client.msgs().back()._val, 7.0);
}

TEST(ParamState, AStateDestroyedDuringAScanGivesItsCellsBack) {
  ParamFilter::MsgPool pool;
  pool.expand_to(100);
  const unsigned int avail = pool.get_nbr_avail_cells();
  const ParamState::EmitIdSet mask{ParamEmitId_PLUG_VIEWCTRL};
  const ParamState::PrioMap prio{{ParamEmitId_HOST, 1}};
  Client client;
  {
    ParamState state;
    state.init(mask, prio, &pool, &client, make_desc(1), true, ParamEmitId_UNDEFINED);
    state.begin_scan();
    for (int k = 0; k < 5; ++k) {
      state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
    }
    EXPECT_LT(pool.get_nbr_avail_cells(), avail);
  }
  EXPECT_EQ(pool.get_nbr_avail_cells(), avail);
  EXPECT_EQ(client.nbr_msgs(), 0u);
}

// Notes the pool's free cells as each message reaches it.
class FreeCellClient : public ParamStateClientCbInterface {
public:
  explicit FreeCellClient(const ParamFilter::MsgPool &pool) : _pool(pool) {}
  std::vector<unsigned int> _avail_list;

protected:
  void do_begin_scan() override {}
  bool do_end_scan() override { return false; }
  void do_handle_hub_msg(const Msg &) override { _avail_list.push_back(_pool.get_nbr_avail_cells()); }
  void do_notify_param_change() override {}

private:
  const ParamFilter::MsgPool &_pool;
};

// Takes every free cell of the pool in one chain, counts the places where a
// cell does not follow the one before in memory, and gives them back.
long count_order_breaks(ParamFilter::MsgPool &pool) {
  using CellType = ParamFilter::MsgPool::CellType;
  int nbr = 0;
  CellType *last_ptr = nullptr;
  CellType *const first_ptr = pool.take_cells(int(pool.get_nbr_avail_cells()), nbr, last_ptr);
  if (first_ptr == nullptr) {
    return 0;
  }
  long nbr_breaks = 0;
  for (CellType *cell_ptr = first_ptr; cell_ptr != last_ptr;) {
    CellType *const next_ptr = cell_ptr->_next_ptr.read_ptr();
    if (next_ptr != cell_ptr + 1) {
      ++nbr_breaks;
    }
    cell_ptr = next_ptr;
  }
  pool.return_cells(*first_ptr, *last_ptr, nbr);
  return nbr_breaks;
}

TEST(ParamState, UpdatesKeepThePoolsFreeCellsInAddressOrder) {
  ParamFilter::MsgPool pool;
  pool.expand_to(20000);
  const unsigned int avail = pool.get_nbr_avail_cells();
  // Zones lie apart from each other.
  const long nbr_breaks = count_order_breaks(pool);
  ASSERT_EQ(pool.get_nbr_avail_cells(), avail);
  const ParamState::EmitIdSet mask;
  const ParamState::PrioMap prio;
  Client client;
  ParamState state;
  state.init(mask, prio, &pool, &client, make_desc(1), true, ParamEmitId_UNDEFINED);
  for (int round = 0; round < 10; ++round) {
    state.begin_scan();
    for (int k = 0; k < 5000 + round * 7; ++k) {
      state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
    }
    EXPECT_TRUE(state.end_scan());
    state.process_param_queue();
  }
  EXPECT_EQ(client.nbr_msgs(), size_t(10 * 5000 + 7 * 45));
  EXPECT_EQ(pool.get_nbr_avail_cells(), avail);
  EXPECT_EQ(count_order_breaks(pool), nbr_breaks);
}

TEST(ParamState, AnUpdateGivesCellsBackInLongChainsUnlessThePoolRunsLow) {
  constexpr int run_len = ParamAggregator::RUN_LEN;
  constexpr int max_len = ParamAggregator::MAX_RETURN_LEN;
  struct Case {
    long _pool_size;
    int _nbr_msg;
    bool _low_flag;
  };
  // A pool with room for twice the longest chain stays above the low mark
  // while that many are queued; 3152 cells (the first eight zones) with 3000
  // queued fall below it.
  constexpr long low = long(ParamAggregator::LOW_FREE_CELLS);
  const Case case_arr[] = {{2 * max_len + 2 * low, 2 * max_len, false}, {3000, 3000, true}};
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c._pool_size);
    ParamFilter::MsgPool pool;
    pool.expand_to(c._pool_size);
    const unsigned int avail = pool.get_nbr_avail_cells();
    const ParamState::EmitIdSet mask;
    const ParamState::PrioMap prio;
    FreeCellClient client(pool);
    ParamState state;
    state.init(mask, prio, &pool, &client, make_desc(1), true, ParamEmitId_UNDEFINED);
    state.begin_scan();
    for (int k = 0; k < c._nbr_msg; ++k) {
      state.handle_hub_msg(make_msg(ParamEmitId_HOST, Msg::Type_PARAM, 0, 0, 0, double(k)));
    }
    EXPECT_TRUE(state.end_scan());
    const unsigned int queued_avail = avail - unsigned(c._nbr_msg);
    ASSERT_EQ(pool.get_nbr_avail_cells(), queued_avail);
    ASSERT_EQ(queued_avail < ParamAggregator::LOW_FREE_CELLS, c._low_flag);
    state.process_param_queue();
    ASSERT_EQ(client._avail_list.size(), size_t(c._nbr_msg));
    for (int k = 0; k < c._nbr_msg; ++k) {
      const unsigned int back = client._avail_list[size_t(k)] - queued_avail;
      if (c._low_flag) {
        // Behind by the run being handled and the one before it at most.
        ASSERT_GE(int(back), k - 2 * run_len) << k;
      } else if (k < max_len) {
        ASSERT_EQ(back, 0u) << k;
      }
    }
    if (!c._low_flag) {
      EXPECT_GE(client._avail_list.back() - queued_avail, unsigned(max_len));
    }
    EXPECT_EQ(pool.get_nbr_avail_cells(), avail);
  }
}

TEST(ParamState, GesturesRankedByPriorityKeepThreeAtMost) {
  ParamAggrElt elt(1);
  Client obs;
  const ParamAggrElt::PrioMap prio{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}};
  auto beg = [&](int e) { elt.process_message(make_msg(e, Msg::Type_GEST_BEG, 0, 0, 0), obs, prio, -1); };
  beg(2);
  beg(3);
  EXPECT_EQ(elt.get_gesture(0), 2);
  beg(2); // equal priority: after the first, no take-over
  EXPECT_EQ(elt.get_gesture(0), 2);
  beg(4); // weakest of a full list: replaces the last
  EXPECT_EQ(elt.get_gesture(0), 2);
  beg(5); // strongest: pushes the weakest out
  EXPECT_EQ(elt.get_gesture(0), 5);
  EXPECT_EQ(elt.get_gesture(1), -1);
  // Values from an emitter without a gesture are neither kept nor forwarded.
  const size_t before = obs.nbr_msgs();
  elt.process_message(make_msg(1, Msg::Type_PARAM, 0, 0, 0, 0.5), obs, prio, -1);
  EXPECT_EQ(obs.nbr_msgs(), before);
  double val = 0;
  EXPECT_EQ(elt.get_param_val(0, val), kiv::smev::Err_DATA_NOT_AVAILABLE);
  // Ending the top gesture without a known value below: only the end.
  elt.process_message(make_msg(5, Msg::Type_GEST_END, 0, 0, 0), obs, prio, -1);
  EXPECT_EQ(obs.nbr_msgs(), before + 1);
  EXPECT_EQ(elt.get_gesture(0), 2);
}

class EndRecorder : public ParamGestEndInterface {
public:
  std::vector<std::pair<int, int>> _ends;

protected:
  void do_end_gesture(int elt, int index) override { _ends.emplace_back(elt, index); }
};

TEST(ParamState, ManualGestures) {
  ParamAggrElt elt(3);
  Client obs;
  const ParamAggrElt::PrioMap prio{{ParamEmitId_AUTOMATION, 5}, {ParamEmitId_HOST, 1}};
  EXPECT_FALSE(elt.beg_gest_manual(3, ParamEmitId_AUTOMATION, prio));
  EXPECT_TRUE(elt.beg_gest_manual(0, ParamEmitId_AUTOMATION, prio));
  EXPECT_EQ(elt.get_gesture(0), ParamEmitId_AUTOMATION);
  // Same priority as the top: granted, nothing added.
  EXPECT_TRUE(elt.beg_gest_manual(0, ParamEmitId_AUTOMATION, prio));
  elt.process_message(make_msg(ParamEmitId_HOST, Msg::Type_GEST_BEG, 0, 0, 0), obs, prio, -1);
  EXPECT_EQ(elt.get_gesture(0), ParamEmitId_HOST);
  EXPECT_FALSE(elt.beg_gest_manual(0, ParamEmitId_LIVE, prio)); // unlisted: weakest
  EXPECT_TRUE(elt.beg_gest_manual(2, ParamEmitId_AUTOMATION, prio));
  EndRecorder rec;
  elt.end_all_gest_manual(rec, ParamEmitId_AUTOMATION, 7);
  EXPECT_EQ(rec._ends, (std::vector<std::pair<int, int>>{{7, 0}, {7, 2}}));
  EXPECT_EQ(elt.get_gesture(0), ParamEmitId_HOST);
  EXPECT_EQ(elt.get_gesture(2), -1);
  EXPECT_EQ(obs.nbr_msgs(), 1u); // manual gestures send nothing
}

TEST(ParamState, MapNoteIdToElt) {
  MapNoteIdToElt map;
  EXPECT_EQ(map.get_max_nbr_elt(), 0);
  EXPECT_EQ(map.add_id(5), -1); // no room at all
  map.set_max_nbr_elt(4);
  EXPECT_EQ(map.add_id(10), 0);
  EXPECT_EQ(map.add_id(11), 1);
  EXPECT_EQ(map.add_id(12), 2);
  EXPECT_EQ(map.add_id(11), 1);
  EXPECT_EQ(map.remove_id(11), 1);
  EXPECT_EQ(map.add_id(13), 1);
  EXPECT_EQ(map.remove_id(10), 0);
  int id = 0;
  EXPECT_FALSE(map.find_id_for_elt(id, 0));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(map.remove_id(10), -1);
  EXPECT_EQ(map.add_id(20), 0);
  EXPECT_EQ(map.add_id(21), 3);
  EXPECT_FALSE(map.has_room());
  EXPECT_EQ(map.add_id(22), -1); // full
  EXPECT_EQ(map.get_nbr_id(), 4);
  map.remove_elt(3);
  map.remove_elt(3);
  map.remove_elt(99);
  EXPECT_TRUE(map.has_room());
  EXPECT_TRUE(map.find_id_for_elt(id, 1));
  EXPECT_EQ(id, 13);
  map.set_max_nbr_elt(4);
  EXPECT_EQ(map.get_nbr_id(), 0);
}

TEST(ParamState, EventsPerFrameStopDoublingAtTheLimit) {
  VarEngine &var = VarEngine::use_instance();
  const int before = var.get_max_nbr_evt_per_frame();
  for (int k = 0; k < 40; ++k) {
    var.set_max_nbr_evt_per_frame(var.get_max_nbr_evt_per_frame() * 2);
    EXPECT_TRUE(var.has_changed());
    var.validate_change();
    EXPECT_GT(var.get_max_nbr_evt_per_frame(), 0);
  }
  EXPECT_EQ(var.get_max_nbr_evt_per_frame(), 65536);
  var.set_max_nbr_evt_per_frame(before);
  var.validate_change();
  EXPECT_FALSE(var.has_changed());
}

} // namespace
