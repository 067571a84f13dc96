// Collaboration end to end: our document server behind the TCP test
// transport and client masters, each with a NORMAL slot on its own run-loop
// thread, editing at random (seed logged; KIV_COLLAB_SEED replays one).
// Once no transaction is latent, every replica writes the server's revision
// and object records. A late joiner and a client that comes back with its
// old revision match too.

#include "ClientTestKit.h"
#include "SessionRig.h"
#include "TcpTestTransport.h"
#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::ClientRig;
using kiv::vorl::test::ServerRig;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::TestShade;
using kiv::vorl::test::TestSubElem;
using Bytes = DataMaster::Bytes;
using Rng = std::mt19937;

// The object records: everything before the cross-reference section.
std::string records_of(const std::string &text) { return text.substr(0, text.find("xref")); }

std::string revision_of(const std::string &text) {
  const std::size_t pos = text.find("/Revision");
  if (pos == std::string::npos) {
    return "<none>";
  }
  const std::size_t end = text.find_first_of("/>\n", pos + 10);
  return text.substr(pos, end - pos);
}

// Random edits over every member kind and container move of the test
// schema. Elements listed in pinned are never erased or moved: object
// references point only at them.
class Editor {
public:
  // What the edits may do.
  struct Scope {
    bool _inline_blob_values_flag = true; // element names with bytes
  };

  Editor(Rng &rng, const std::vector<std::int64_t> &pinned, Scope scope)
      : _rng(rng), _pinned(pinned), _scope(scope) {}

  void edit(TestRoot &root) {
    switch (pick(17)) {
    case 0:
      root._flag = !root._flag;
      break;
    case 1:
      root._count = static_cast<std::int64_t>(pick(1000));
      break;
    case 2:
      root._shade = static_cast<TestShade>(pick(3));
      break;
    case 3:
      root._gain = static_cast<double>(pick(1000)) / 7.0;
      break;
    case 4:
      root._name.set(std::string(pick(6), static_cast<char>('a' + pick(26))));
      break;
    case 5: {
      const std::uint8_t cue[3] = {1, static_cast<std::uint8_t>(pick(256)), 3};
      root._cue.fire(cue, static_cast<std::uint32_t>(pick(4)));
      break;
    }
    case 6:
      if (pick(3) == 0) {
        root._elem_ref = std::int64_t{0};
      } else {
        root._elem_ref = _pinned[pick(_pinned.size())];
      }
      break;
    case 7:
      root._point._x = static_cast<double>(pick(100));
      root._point._y = -static_cast<double>(pick(100));
      break;
    case 8:
      edit_element(root);
      break;
    case 9:
    case 10:
      insert_element(root);
      break;
    case 11:
      erase_element(root);
      break;
    case 12:
    case 13:
      move_element(root);
      break;
    case 14:
      insert_box(root);
      break;
    case 15:
      erase_or_move_box(root);
      break;
    case 16:
      pick_in_box(root);
      break;
    }
  }

private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(_rng() % n); }
  bool is_pinned(std::int64_t ref) const { return std::find(_pinned.begin(), _pinned.end(), ref) != _pinned.end(); }

  std::vector<Array<TestElem> *> arrays(TestRoot &root) {
    std::vector<Array<TestElem> *> arrs{&root._elem_arr};
    for (auto it = root._box_arr.begin(); it != root._box_arr.end(); ++it) {
      arrs.push_back(&it->_elem_arr);
    }
    for (auto it = root._box_coll.begin(); it != root._box_coll.end(); ++it) {
      arrs.push_back(&it->_elem_arr);
    }
    return arrs;
  }
  std::vector<Collection<TestElem> *> collections(TestRoot &root) {
    std::vector<Collection<TestElem> *> colls{&root._elem_coll};
    for (auto it = root._box_arr.begin(); it != root._box_arr.end(); ++it) {
      colls.push_back(&it->_elem_coll);
    }
    for (auto it = root._box_coll.begin(); it != root._box_coll.end(); ++it) {
      colls.push_back(&it->_elem_coll);
    }
    return colls;
  }
  template <class C> typename C::iterator nth(C &container, std::size_t n) {
    auto it = container.begin();
    for (std::size_t i = 0; i < n && it != container.end(); ++i) {
      ++it;
    }
    return it;
  }
  std::vector<TestElem *> elements(TestRoot &root) {
    std::vector<TestElem *> elems;
    for (auto *arr : arrays(root)) {
      for (auto it = arr->begin(); it != arr->end(); ++it) {
        elems.push_back(&*it);
      }
    }
    for (auto *coll : collections(root)) {
      for (auto it = coll->begin(); it != coll->end(); ++it) {
        elems.push_back(&*it);
      }
    }
    return elems;
  }

  void edit_element(TestRoot &root) {
    const auto elems = elements(root);
    if (elems.empty()) {
      return;
    }
    TestElem &elem = *elems[pick(elems.size())];
    switch (pick(3)) {
    case 0:
      elem._value = static_cast<std::int64_t>(pick(50));
      break;
    case 1:
      elem._position = static_cast<double>(pick(50)) / 4.0;
      break;
    default:
      if (_scope._inline_blob_values_flag) {
        elem._name.set(std::string(1 + pick(4), 'n'));
      }
      break;
    }
  }
  void insert_element(TestRoot &root) {
    Args args;
    args.push(static_cast<double>(pick(40))).push(static_cast<std::int64_t>(pick(40)));
    const bool sub_flag = pick(4) == 0;
    if (sub_flag) {
      args.push(pick(2) == 0);
    }
    if (pick(2) == 0) {
      auto arrs = arrays(root);
      Array<TestElem> &arr = *arrs[pick(arrs.size())];
      auto pos = nth(arr, pick(arr.size() + 1));
      if (sub_flag) {
        arr.insert<TestSubElem>(pos, args);
      } else {
        arr.insert(pos, args);
      }
    } else {
      auto colls = collections(root);
      Collection<TestElem> &coll = *colls[pick(colls.size())];
      if (sub_flag) {
        coll.insert<TestSubElem>(args);
      } else {
        coll.insert(args);
      }
    }
  }
  void erase_element(TestRoot &root) {
    if (pick(2) == 0) {
      auto arrs = arrays(root);
      Array<TestElem> &arr = *arrs[pick(arrs.size())];
      if (!arr.empty()) {
        auto it = nth(arr, pick(arr.size()));
        if (!is_pinned(it->get_ref())) {
          arr.erase(it);
        }
      }
    } else {
      auto colls = collections(root);
      Collection<TestElem> &coll = *colls[pick(colls.size())];
      if (!coll.empty()) {
        auto it = nth(coll, pick(coll.size()));
        if (!is_pinned(it->get_ref())) {
          coll.erase(it);
        }
      }
    }
  }
  void move_element(TestRoot &root) {
    if (pick(2) == 0) {
      auto arrs = arrays(root);
      Array<TestElem> &from = *arrs[pick(arrs.size())];
      Array<TestElem> &to = pick(2) == 0 ? from : *arrs[pick(arrs.size())];
      if (from.empty()) {
        return;
      }
      auto src = nth(from, pick(from.size()));
      if (is_pinned(src->get_ref())) {
        return;
      }
      to.move(from, src, nth(to, pick(to.size() + 1)));
    } else {
      auto colls = collections(root);
      Collection<TestElem> &from = *colls[pick(colls.size())];
      Collection<TestElem> &to = *colls[pick(colls.size())];
      if (from.empty() || &from == &to) {
        return;
      }
      auto src = nth(from, pick(from.size()));
      if (!is_pinned(src->get_ref())) {
        to.move(from, src);
      }
    }
  }
  void insert_box(TestRoot &root) {
    Args args;
    args.push(static_cast<std::int64_t>(pick(9)));
    if (pick(2) == 0) {
      root._box_arr.insert(nth(root._box_arr, pick(root._box_arr.size() + 1)), args);
    } else {
      root._box_coll.insert(args);
    }
  }
  void erase_or_move_box(TestRoot &root) {
    if (root._box_arr.empty() && root._box_coll.empty()) {
      return;
    }
    if (!root._box_arr.empty() && pick(2) == 0) {
      auto it = nth(root._box_arr, pick(root._box_arr.size()));
      if (pick(2) == 0) {
        root._box_arr.erase(it);
      } else {
        root._box_arr.move(it, nth(root._box_arr, pick(root._box_arr.size() + 1)));
      }
    } else if (!root._box_coll.empty()) {
      root._box_coll.erase(nth(root._box_coll, pick(root._box_coll.size())));
    }
  }
  void pick_in_box(TestRoot &root) {
    if (root._box_arr.empty()) {
      return;
    }
    TestBox &box = *nth(root._box_arr, pick(root._box_arr.size()));
    box._level = static_cast<std::int64_t>(pick(9));
    box._pick = _pinned[pick(_pinned.size())];
  }

  Rng &_rng;
  std::vector<std::int64_t> _pinned;
  Scope _scope;
};

unsigned seed_for(const char *test_name_0) {
  const char *const env_0 = std::getenv("KIV_COLLAB_SEED");
  const unsigned seed = env_0 != nullptr ? static_cast<unsigned>(std::strtoul(env_0, nullptr, 10))
                                         : static_cast<unsigned>(std::random_device{}());
  std::printf("%s: seed %u (KIV_COLLAB_SEED=%u replays it)\n", test_name_0, seed, seed);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

class Collaboration : public ::testing::Test {
protected:
  void SetUp() override { kiv::vorl::test::declare_test_schema(); }

  // Every client joined to the server, then two pinned elements made by the
  // first one.
  void start(const std::vector<std::string> &names) {
    for (const std::string &name : names) {
      _clients.push_back(std::make_unique<ClientRig>(_server._transport.get_port(), name));
      _clients.back()->join();
    }
    _clients[0]->session([&](TestRoot &root) {
      for (int i = 0; i < 2; ++i) {
        Args args;
        args.push(100.0 + i).push(std::int64_t{i});
        _pinned.push_back(root._elem_arr.insert(root._elem_arr.end(), args)->get_ref());
      }
    });
  }
  // Waits until no replica of the given clients holds a latent transaction
  // and each has the server's revision.
  void settle(const std::vector<ClientRig *> &clients) {
    ASSERT_TRUE(kiv::test::wait_until([&] {
      const std::int64_t rev_id = _server.rev_id();
      for (ClientRig *client : clients) {
        if (!client->is_settled(rev_id)) {
          return false;
        }
      }
      return true;
    })) << "the replicas did not settle";
  }
  void expect_match(ClientRig &client) {
    const std::string server_text = _server.text();
    const std::string text = client.text();
    EXPECT_EQ(revision_of(text), revision_of(server_text)) << client._user_name;
    EXPECT_EQ(records_of(text), records_of(server_text)) << client._user_name;
  }
  std::vector<ClientRig *> all() {
    std::vector<ClientRig *> clients;
    for (auto &client : _clients) {
      clients.push_back(client.get());
    }
    return clients;
  }
  void random_sessions(Rng &rng, const std::vector<ClientRig *> &clients, int nbr_sessions,
                       Editor::Scope scope = Editor::Scope()) {
    Editor editor(rng, _pinned, scope);
    for (int i = 0; i < nbr_sessions; ++i) {
      ClientRig &client = *clients[rng() % clients.size()];
      const int nbr_edits = 1 + static_cast<int>(rng() % 4);
      const bool revert_flag = rng() % 10 == 0;
      client.session(
          [&](TestRoot &root) {
            for (int e = 0; e < nbr_edits; ++e) {
              editor.edit(root);
            }
          },
          revert_flag);
    }
  }

  kiv::test::TempDir _temp_dir;
  kiv::test::ScopedEnv _runtime_dir{"XDG_RUNTIME_DIR", _temp_dir.path().c_str()};
  ServerRig _server;
  std::vector<std::unique_ptr<ClientRig>> _clients;
  std::vector<std::int64_t> _pinned;
};

TEST_F(Collaboration, RandomSessionsOfThreeUsersConvergeOnTheServersDocument) {
  Rng rng(seed_for("RandomSessionsOfThreeUsersConvergeOnTheServersDocument"));
  start({"ann", "bob", "cid"});
  ClientRig &ann = *_clients[0];
  ClientRig &bob = *_clients[1];
  settle(all());

  // A clash for sure: bob edits from the state before ann's approved change
  // reaches him (his loop is held from before ann's session until the
  // server has it), so the server refuses his transaction and his replica
  // falls back to ann's value.
  const std::int64_t rev_id = _server.rev_id();
  std::atomic<bool> held_flag{false};
  std::thread bob_thread([&] {
    bob._loop.call([&] {
      held_flag = true;
      ASSERT_TRUE(kiv::test::wait_until([&] { return _server.rev_id() > rev_id; }));
      bob.run_session([](TestRoot &root) { root._count = 2; }, false);
    });
  });
  ASSERT_TRUE(kiv::test::wait_until([&] { return held_flag.load(); }));
  ann.session([](TestRoot &root) { root._count = 1; });
  bob_thread.join();
  settle(all());
  EXPECT_GE(bob._layer.get_nbr_received(4), 1u);
  std::int64_t bob_count = 0;
  bob._loop.call([&] { bob_count = bob.root()._count; });
  EXPECT_EQ(bob_count, 1);

  for (int round = 0; round < 4; ++round) {
    random_sessions(rng, all(), 40);
    settle(all());
    for (auto &client : _clients) {
      expect_match(*client);
    }
  }
  std::uint64_t nbr_denied = 0;
  for (auto &client : _clients) {
    nbr_denied += client->_layer.get_nbr_received(4);
  }
  std::printf("revision %lld, %llu transactions denied\n", static_cast<long long>(_server.rev_id()),
              static_cast<unsigned long long>(nbr_denied));

  // A late joiner starts from revision 0 and gets the whole document.
  _clients.push_back(std::make_unique<ClientRig>(_server._transport.get_port(), "dan"));
  _clients.back()->join();
  settle(all());
  expect_match(*_clients.back());
  random_sessions(rng, all(), 20);
  settle(all());
  for (auto &client : _clients) {
    expect_match(*client);
  }
}

TEST_F(Collaboration, AClientBackWithItsOldRevisionTakesOnlyTheDifferences) {
  Rng rng(seed_for("AClientBackWithItsOldRevisionTakesOnlyTheDifferences"));
  // Element names stay empty: a name with bytes is written inline, and
  // inline blobs cannot be differentiated (such a replica is read whole).
  Editor::Scope scope;
  scope._inline_blob_values_flag = false;
  start({"ann", "bob", "cid"});
  random_sessions(rng, all(), 30, scope);
  settle(all());
  ClientRig &cid = *_clients[2];
  expect_match(cid);

  // cid leaves; the server sees the link close before cid comes back.
  std::map<std::int64_t, const Object *> before;
  cid._loop.call([&] {
    for (std::int64_t ref : _pinned) {
      before[ref] = cid.doc().get_object(ref);
    }
    before[1] = cid.doc().get_root();
  });
  const std::size_t nbr_links = _server._transport.get_clients().size();
  cid.leave();
  ASSERT_TRUE(kiv::test::wait_until([&] { return _server._transport.get_clients().size() == nbr_links - 1; }));
  const std::int64_t old_rev_id = cid.master_rev_id();
  random_sessions(rng, {_clients[0].get(), _clients[1].get()}, 30, scope);
  settle({_clients[0].get(), _clients[1].get()});
  ASSERT_GT(old_rev_id, 0);
  ASSERT_LT(old_rev_id, _server.rev_id());

  {
    const kiv::test::LogCapture cap;
    cid.join();
    settle(all());
    EXPECT_FALSE(cap.contains("read whole")) << "the differences were not applied";
  }
  expect_match(cid);
  // The replica was brought up to date in place: the objects that stayed
  // are the same objects.
  cid._loop.call([&] {
    for (const auto &[ref, object_ptr] : before) {
      EXPECT_EQ(ref == 1 ? cid.doc().get_root() : cid.doc().get_object(ref), object_ptr) << ref;
    }
  });
  random_sessions(rng, all(), 20, scope);
  settle(all());
  for (auto &client : _clients) {
    expect_match(*client);
  }
}

} // namespace
