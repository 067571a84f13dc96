// Undo history across the replicas of one process family: the scribe of a
// replica on another thread hands its pages to the thread-0 replica, whose
// scribable object keeps them and undoes them there.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/collab/Scribable.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::bytes_of;
using kiv::vorl::test::data_of;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::user_id_msg;
using Bytes = DataMaster::Bytes;

// A root that keeps the shared undo history, as a project's root does.
class HistoryRoot : public Object, public Scribable {
public:
  explicit HistoryRoot(DocumentBase &document) : Object(document), _count(document), _scribe(*this) {}

  static void declare() {
    static const bool declared = [] {
      kiv::vorl::test::declare_test_schema();
      ClassDescription<HistoryRoot> &cdm = ClassDescription<HistoryRoot>::use();
      cdm.set_name("kiv.test.HistoryRoot");
      cdm.push_var_desc(&HistoryRoot::_count, "_count");
      cdm.enable_root("kiv.test.HistoryFormat.1");
      ClassDescManager::declare(cdm);
      return true;
    }();
    (void)declared;
  }

  Int64 _count;
  Scribe _scribe;

protected:
  void do_push_history(const DataMaster &tx_data, const kiv::mem::SharedPtr<Annotations> &annotations) override {
    _scribe.write_history(tx_data, annotations);
  }
};

class HistoryClient : public DocumentClient {
public:
  HistoryClient(RecordingSlot &slot, int thread_id) : DocumentClient(slot, "tester", thread_id) {
    HistoryRoot::declare();
    incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("tester", 3));
    incoming_ctl_msg(StdCtlMsg_DOC_OK, DataMaster());
    use_object_manager().create_root(ClassDescription<HistoryRoot>::use());
    get_tx_data_aptr();
    post_document_change_task();
    set_controller(Controller_NONE);
  }
  ~HistoryClient() override { restore(); }

  HistoryRoot &use_root() { return *dynamic_cast<HistoryRoot *>(get_root()); }
};

// Carries what one replica sent to the other slots onto the other replica.
void carry(RecordingSlot &from, DocumentClient &to) {
  for (const RecordingSlot::Tx &tx : from._txs) {
    if (tx._routing._other_slots_flag) {
      to.local_transaction(data_of(tx._bytes), tx._desc);
    }
  }
  for (const RecordingSlot::CtlMsg &msg : from._ctl_msgs) {
    if (msg._routing._other_slots_flag) {
      to.local_ctl_msg(msg._type, data_of(msg._bytes));
    }
  }
  from.clear();
}

Bytes history_msg(std::int64_t ref, std::uint32_t declared_len, const Bytes &tx, const std::string &label) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(ref);
  out.write(declared_len);
  if (!tx.empty()) {
    out.write(tx.data(), static_cast<std::uint32_t>(tx.size()));
  }
  out.write(std::uint32_t{1});
  out.write(std::string("main"));
  out.write(label);
  return bytes;
}

TEST(ScribableHistory, APageOfAnotherThreadIsKeptAndUndoneByTheThreadZeroReplica) {
  RecordingSlot gui_slot;
  RecordingSlot engine_slot;
  HistoryClient gui(gui_slot, 0);
  HistoryClient engine(engine_slot, 1);

  {
    TxSessionGuard guard(engine);
    guard.prepare_record(engine.use_root()._scribe);
    ASSERT_TRUE(guard.start());
    engine.use_root()._count = 4;
    engine.use_root()._scribe.annotate("main", "four");
    engine.notify_post_user_inputs_tasks();
    guard.commit();
    engine.notify_post_user_inputs_tasks();
  }
  EXPECT_FALSE(engine.use_root()._scribe.has_undo());
  carry(engine_slot, gui);
  EXPECT_EQ(gui.use_root()._count, 4);

  Scribe &scribe = gui.use_root()._scribe;
  ASSERT_TRUE(scribe.has_undo());
  Scribe::AnnotationsSptr annotations;
  scribe.get_undo_annotation(annotations);
  ASSERT_NE(annotations.get(), nullptr);
  EXPECT_EQ((*annotations)["main"], "four");

  gui_slot.clear();
  ASSERT_EQ(scribe.undo_history(annotations), 0);
  EXPECT_EQ(gui.use_root()._count, 0);
  ASSERT_FALSE(gui_slot.network_txs().empty());
  carry(gui_slot, engine);
  EXPECT_EQ(engine.use_root()._count, 0);
}

TEST(ScribableHistory, HistoryMessagesThatCannotBeKeptAreDropped) {
  RecordingSlot gui_slot;
  HistoryClient gui(gui_slot, 0);
  const std::int64_t root_ref = gui.use_root().get_ref();
  Bytes tx;
  MachineCode::build_int64_set(tx, gui.use_root()._count.get_ref(), 0, 1);
  const std::uint32_t len = static_cast<std::uint32_t>(tx.size());

  struct Case {
    const char *what;
    Bytes msg;
    bool kept;
  };
  const Case cases[] = {
      {"a valid page", history_msg(root_ref, len, tx, "ok"), true},
      {"an object this replica does not have", history_msg(root_ref + 1000, len, tx, "x"), false},
      {"an object that keeps no history", history_msg(gui.use_root()._count.get_ref(), len, tx, "x"), false},
      {"a length past the end", history_msg(root_ref, 0xFFFFFFFFu, tx, "x"), false},
      {"a length one past the bytes left", [&] {
         Bytes msg = history_msg(root_ref, len, tx, "x");
         msg.resize(8 + 4 + len - 1);
         return msg;
       }(),
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = gui.use_root()._scribe.use_undo_book().size();
    gui.local_ctl_msg(StdCtlMsg_HISTORY, data_of(c.msg));
    EXPECT_EQ(gui.use_root()._scribe.use_undo_book().size(), before + (c.kept ? 1 : 0));
  }
  ASSERT_TRUE(gui.use_root()._scribe.has_undo());
  EXPECT_EQ(bytes_of(gui.use_root()._scribe.use_undo_book().back()._tx_data), tx);

  // Only the thread-0 replica keeps handed-over pages.
  RecordingSlot engine_slot;
  HistoryClient engine(engine_slot, 1);
  engine.local_ctl_msg(StdCtlMsg_HISTORY, data_of(history_msg(root_ref, len, tx, "ok")));
  EXPECT_FALSE(engine.use_root()._scribe.has_undo());
}

TEST(ScribableHistory, EveryCutAndEveryLyingCountOfAPageIsDroppedWithALog) {
  RecordingSlot gui_slot;
  HistoryClient gui(gui_slot, 0);
  const std::int64_t root_ref = gui.use_root().get_ref();
  Bytes tx;
  MachineCode::build_int64_set(tx, gui.use_root()._count.get_ref(), 0, 1);
  const std::uint32_t len = static_cast<std::uint32_t>(tx.size());
  // reference, transaction count and bytes, annotation count, "main", "ok"
  const Bytes whole = history_msg(root_ref, len, tx, "ok");
  const std::size_t cnt_pos = 8 + 4 + len;
  const std::size_t key_pos = cnt_pos + 4;
  const std::size_t value_pos = key_pos + 4 + 4;
  ASSERT_EQ(whole.size(), value_pos + 4 + 2);
  const auto patched = [&](std::size_t pos, std::uint32_t val) {
    Bytes msg = whole;
    for (int i = 0; i < 4; ++i) {
      msg[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(val >> (24 - 8 * i));
    }
    return msg;
  };

  std::vector<std::pair<std::string, Bytes>> cases;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    cases.emplace_back("cut to " + std::to_string(n), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  Bytes longer = whole;
  longer.push_back(0);
  cases.emplace_back("a byte past the annotations", longer);
  const struct {
    const char *field_0;
    std::size_t pos;
    std::uint32_t counts[4];
  } lies[] = {
      {"transaction", 8, {0, len - 1, len + 1, 0xFFFFFFFF}},
      {"annotation", cnt_pos, {0, 2, 1000, 0xFFFFFFFF}},
      {"key", key_pos, {0, 3, 5, 0xFFFFFFFF}},
      {"value", value_pos, {0, 1, 3, 0xFFFFFFFF}},
  };
  for (const auto &lie : lies) {
    for (const std::uint32_t count : lie.counts) {
      cases.emplace_back(std::string("a ") + lie.field_0 + " count of " + std::to_string(count), patched(lie.pos, count));
    }
  }

  for (const auto &[what, msg] : cases) {
    SCOPED_TRACE(what);
    kiv::test::LogCapture cap;
    gui.local_ctl_msg(StdCtlMsg_HISTORY, data_of(msg));
    bool error_flag = false;
    for (const auto &line : cap.lines()) {
      error_flag |= line.level == kiv::odbg::Debugger::Level_ERROR && line.text.find("; dropped") != std::string::npos;
    }
    EXPECT_TRUE(error_flag);
    EXPECT_FALSE(gui.use_root()._scribe.has_undo());
  }
  EXPECT_EQ(gui.use_root()._count, 0);
  gui.local_ctl_msg(StdCtlMsg_HISTORY, data_of(whole));
  EXPECT_TRUE(gui.use_root()._scribe.has_undo());
}

} // namespace
