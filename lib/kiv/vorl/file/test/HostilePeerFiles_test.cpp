// What a peer or a stored file sends can never leave a replica unwritable,
// unreadable or apart from the server's: declared sizes bounded by the bytes
// that came, -0.0 against +0.0 in the machine, differences that do not run,
// files that are not documents, and the pipes' folder without a runtime
// folder. Fixtures are made here, by the project's own writer.

#include "ClientTestKit.h"
#include "SessionRig.h"
#include "TestSchema.h"
#include "VmModes.h"

#include "kiv/task/IpcUnix.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentDifferentiator.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/TxIdGenerator.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::data_of;
using kiv::vorl::test::hello_msg;
using kiv::vorl::test::KeepingComLayer;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using Bytes = std::vector<std::uint8_t>;

std::string write_text(DocumentBase &doc) {
  std::string text;
  DataStreamOutput out;
  out.set_mem_output(text);
  DocumentWriter writer(doc, true);
  EXPECT_EQ(writer.write(out), 0);
  EXPECT_EQ(out.close(), 0);
  return text;
}

// The records of a text, without the trailer (revision and users differ
// between a client and a plain test document).
std::string records_of(const std::string &text) { return text.substr(0, text.find("trailer <<")); }

// A client's approved document as plain text.
std::string approved_text(TestClient &client) {
  const auto stored = client.write_document();
  Bytes inflated;
  std::span<const std::uint8_t> text;
  EXPECT_EQ(unwrap_zlib_document({stored->data(), stored->size()}, MAX_ZLIB_DOCUMENT_SIZE, "Test::op()", inflated,
                                 text),
            ZlibFault::none);
  return std::string(text.begin(), text.end());
}

int receive(DocumentServer &server, const std::string &client, const Bytes &msg) {
  return kiv::vorl::test::server_receive(server, client, msg);
}

// What the server sends a client, handed over as the client master would.
void deliver(TestClient &client, const Bytes &msg) {
  ASSERT_FALSE(msg.empty());
  kiv::util::BinaryStreamInput in(msg.data() + 1, static_cast<std::uint32_t>(msg.size() - 1));
  if (msg[0] == ComLayerMsgType_SC_TX_EXT) {
    com_layer_msg::ScTxExt m;
    ASSERT_TRUE(com_layer_msg::decode(in, m));
    client.incoming_transaction(data_of(Bytes(m._tx.begin(), m._tx.end())), m._tx_id, m._rev_id);
  } else if (msg[0] == ComLayerMsgType_SC_CTL) {
    com_layer_msg::ScCtl m;
    ASSERT_TRUE(com_layer_msg::decode(in, m));
    client.incoming_ctl_msg(m._ctl_type, data_of(Bytes(m._payload.begin(), m._payload.end())));
  }
}

std::string server_text(DocumentServer &server) {
  Bytes text;
  EXPECT_EQ(server.write_mem_no_comp(text), 0);
  return std::string(text.begin(), text.end());
}

// --- Declared sizes --------------------------------------------------------------

// "zlib", a declared length of 256 MiB, and four bytes of "stream".
Bytes lying_envelope() { return Bytes{'z', 'l', 'i', 'b', 0x10, 0x00, 0x00, 0x00, 0x78, 0x9c, 0x03, 0x00}; }

TEST(HostilePeer, ASetDocOfTwelveBytesDeclaring256MiBAllocatesNothingBigAndChangesNothing) {
  RecordingSlot slot;
  TestClient client(slot);
  client.session([](TestRoot &root) { root._count = 5; });
  const std::string before = approved_text(client);
  kiv::test::LogCapture log;
  const DataMaster payload = data_of(lying_envelope());
  std::size_t largest = 0;
  {
    kiv::test::AllocCounter counter;
    client.incoming_ctl_msg(StdCtlMsg_SET_DOC, payload);
    largest = counter.largest();
  }
  EXPECT_LT(largest, std::size_t{1} << 20);
  EXPECT_TRUE(log.contains("DocumentClient::read_document(): The document in its \"zlib\" envelope (12 bytes, "
                           "declaring 268435456"));
  EXPECT_EQ(approved_text(client), before);
  EXPECT_EQ(client.use_root()._count, 5);
}

TEST(HostilePeer, AReadDocFromTheEnginePipeDeclaring256MiBAllocatesNothingBig) {
  // The guest's READ_DOC is delivered to the replica's read_document.
  RecordingSlot slot;
  TestClient client(slot);
  const std::string before = approved_text(client);
  kiv::test::LogCapture log;
  const DataMaster payload = data_of(lying_envelope());
  int rc = 0;
  std::size_t largest = 0;
  {
    kiv::test::AllocCounter counter;
    rc = client.read_document(payload);
    largest = counter.largest();
  }
  EXPECT_EQ(rc, Err_CODEC_DEFLATE);
  EXPECT_LT(largest, std::size_t{1} << 20);
  EXPECT_EQ(approved_text(client), before);
}

// --- -0.0 and +0.0 in the machine -------------------------------------------------

// The minimal transaction: an array insert, a set of the new element's
// position from -0.0 (it holds +0.0) to 1.0, then a collection insert of a
// box into the collection of elements, which fails in every mode.
Bytes minimal_transaction(int user_id) {
  TestDocument sender(user_id, 0);
  Args args;
  args.push(0.0).push(std::int64_t{0});
  TestElem &elem = *sender.use_root()._elem_arr.insert(sender.use_root()._elem_arr.end(), args);
  const std::int64_t elem_ref = elem.get_ref();
  const std::int64_t position_ref = elem._position.get_ref();
  const std::int64_t coll_ref = sender.use_root()._elem_coll.get_ref();
  const auto tx = sender.commit();
  Bytes bytes(tx.begin(), tx.end());
  MachineCode::build_float64_set(bytes, position_ref, -0.0, 1.0);
  // The element's reference and its three members' are taken; the next is free.
  MachineCode::build_collection_insert(bytes, coll_ref, elem_ref + 4,
                                       static_cast<std::uint32_t>(ClassDescription<TestBox>::use().get_class_id()));
  return bytes;
}

TEST(HostilePeer, AFailedMinusZeroTransactionLeavesTheReplicaExactlyAsItWasInEveryMode) {
  kiv::vorl::test::declare_test_schema();
  const Bytes tx = minimal_transaction(5);
  for (VirtualMachine::Mode mode : kiv::vorl::test::all_modes) {
    SCOPED_TRACE(mode);
    TestDocument doc;
    const std::string before = write_text(doc);
    VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
    kiv::vorl::test::set_mode(vm, mode);
    vm.set_mode_direction(1);
    Bytes report_bytes;
    ValidationReportWriter report(report_bytes);
    MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
    code.bind(&report);
    ASSERT_EQ(vm.compile(code), 0);
    const int rc = vm.execute(code);
    doc.post();
    if (mode != VirtualMachine::Mode_CONFLICT_MARKING) {
      EXPECT_NE(rc, 0);
    }
    if (mode != VirtualMachine::Mode_NO_FAULT) {
      // No-fault mode gives -12499 for every failure; the others never
      // leave an undo half done.
      EXPECT_NE(rc, Err_VM_INTERNAL_SYSTEM_ERROR);
    }
    EXPECT_TRUE(doc.use_root()._elem_arr.empty());
    EXPECT_EQ(write_text(doc), before);
  }
}

TEST(HostilePeer, ASetExpectingMinusZeroOverPlusZeroIsACollision) {
  TestDocument doc;
  VirtualMachine &vm = doc.use_virtual_machine();
  vm.set_mode_safe();
  double expected = -0.0;
  EXPECT_EQ(vm.set_float64(doc.use_root()._gain.get_ref(), 1.0, expected), Err_VM_VALUE_COLLISION);
  EXPECT_EQ(static_cast<double>(doc.use_root()._gain), 0.0);
  // Auto-correct applies it and records +0.0 as the value to undo to.
  vm.set_mode_auto_correct();
  expected = -0.0;
  EXPECT_EQ(vm.set_float64(doc.use_root()._gain.get_ref(), 1.0, expected), Err_VM_CORRECT_OLD_VAL);
  EXPECT_FALSE(std::signbit(expected));
  // A user's -0.0 over 0.0 still records nothing.
  TestDocument user;
  user.use_root()._gain = -0.0;
  EXPECT_TRUE(user.commit().empty());
}

TEST(HostilePeer, TheMinusZeroTransactionThroughTheServerKeepsTheListeningReplicaEqualToTheServers) {
  kiv::vorl::test::declare_test_schema();
  KeepingComLayer com;
  DocumentServer server(com);
  RecordingSlot slot;
  TestClient bob(slot, 2, 0, "bob");
  ASSERT_EQ(receive(server, "c1", hello_msg("ann")), 0);
  ASSERT_EQ(receive(server, "c2", hello_msg("bob")), 0);
  const std::string before = server_text(server);
  TxIdGenerator ann_ids(1, 0);
  const std::int64_t tx_id = ann_ids.get();
  com._sent.clear();
  receive(server, "c1", com_layer_msg::encode(com_layer_msg::CsTx{tx_id, minimal_transaction(1)}));
  bool denied = false;
  for (const auto &sent : com._sent) {
    if (sent._client == "c2") {
      deliver(bob, sent._bytes);
    } else if (sent._client == "c1") {
      denied = denied || sent._bytes.at(0) == ComLayerMsgType_SC_TX_DENY;
    }
  }
  EXPECT_TRUE(denied);
  EXPECT_EQ(server_text(server), before);
  EXPECT_EQ(records_of(approved_text(bob)), records_of(server_text(server)));
  EXPECT_TRUE(dynamic_cast<TestRoot *>(server.get_root())->_elem_arr.empty());
}

// --- Differences that do not run ----------------------------------------------------

TestElem &add(Collection<TestElem> &coll, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *coll.insert(args);
}

TEST(HostilePeer, AnElementLeavingItsDroppedOwnerEndsWithTheClientEqualToTheDestination) {
  // Source: an element D in the root's array, two boxes in the root's
  // collection, the first holding C. Destination: D dropped, the two boxes
  // replaced by C, now in the root's collection of elements. Read as
  // differences, or whole should the machine refuse them, never dropped.
  TestDocument writer;
  TestRoot &root = writer.use_root();
  Args d_args;
  d_args.push(0.5).push(std::int64_t{4});
  root._elem_arr.insert(root._elem_arr.end(), d_args);
  Args box_args;
  box_args.push(std::int64_t{1});
  TestBox &first = *root._box_coll.insert(box_args);
  root._box_coll.insert(box_args);
  add(first._elem_coll, 1.5, 9);
  writer.commit();
  const std::string src = write_text(writer);
  root._elem_arr.erase(root._elem_arr.begin());
  root._elem_coll.move(first._elem_coll, first._elem_coll.begin());
  root._box_coll.erase(root._box_coll.begin(), root._box_coll.end());
  writer.commit();
  const std::string dst = write_text(writer);

  RecordingSlot slot;
  TestClient client(slot);
  ASSERT_EQ(client.read_document(data_of(Bytes(src.begin(), src.end()))), 0);
  ASSERT_EQ(records_of(approved_text(client)), records_of(src));
  kiv::test::LogCapture log;
  EXPECT_EQ(client.read_document(data_of(Bytes(dst.begin(), dst.end()))), 0);
  EXPECT_EQ(records_of(approved_text(client)), records_of(dst));
  ASSERT_EQ(client.use_root()._elem_coll.size(), 1u);
  EXPECT_EQ(client.use_root()._elem_coll.begin()->_value, 9);
  EXPECT_TRUE(client.use_root()._box_coll.empty());
  EXPECT_TRUE(client.use_root()._elem_arr.empty());
  EXPECT_FALSE(log.contains("DocumentClient::read_document(): the document cannot be applied"));
}

// --- Files that are not documents -------------------------------------------------

// The text of a document in the parser's record layout, with a correct
// cross-reference table and the given trailer lines.
std::string make_text(const std::vector<std::string> &records, const std::string &trailer_lines) {
  std::string text = "%KTF-1.0\n\n";
  std::vector<std::size_t> offsets;
  for (const std::string &r : records) {
    offsets.push_back(text.size());
    text += r;
  }
  const std::size_t xref = text.size();
  text += "xref\n" + std::to_string(records.size()) + "\n";
  for (std::size_t off : offsets) {
    const std::string digits = std::to_string(off);
    text += std::string(10 - digits.size(), '0') + digits + "\n";
  }
  text += "trailer <<\n" + trailer_lines + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF";
  return text;
}

TEST(HostilePeer, AFifoGivenAsTheDocumentIsRefusedWithoutWaitingForAWriter) {
  kiv::test::TempDir dir;
  const std::string fifo = dir / "doc.ktf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  kiv::vorl::test::declare_test_schema();
  auto refused = std::async(std::launch::async, [&] {
    KeepingComLayer com;
    DocumentServer server(com);
    DocumentReader reader;
    DocumentDifferentiator dif;
    return std::vector<int>{reader.load(fifo), server.read_disk(fifo.c_str()), dif.load_src(fifo)};
  });
  if (refused.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open go (a writer that closes at once), then fail.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    for (int i = 0; i < 3 && fd >= 0; ++i) {
      refused.wait_for(std::chrono::seconds(5));
    }
    if (fd >= 0) {
      ::close(fd);
    }
    FAIL() << "reading a FIFO waited for a writer";
  }
  EXPECT_EQ(refused.get(), (std::vector<int>{Err_DS_STREAM_OPEN_ERROR, Err_DS_STREAM_OPEN_ERROR,
                                             Err_DS_STREAM_OPEN_ERROR}));
}

TEST(HostilePeer, AFolderGivenAsTheDocumentIsRefused) {
  kiv::test::TempDir dir;
  DocumentReader reader;
  EXPECT_EQ(reader.load(dir.path()), Err_DS_STREAM_OPEN_ERROR);
}

TEST(HostilePeer, ASaveCutByTheFileSizeLimitFailsWithItsCodeAndLeavesNoTemporaryFile) {
  TestDocument doc;
  std::string blob(64 * 1024, '\0');
  std::uint32_t x = 12345;
  for (char &c : blob) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  doc.use_root()._name.set(blob);
  doc.commit();
  kiv::test::TempDir dir;
  const std::string path = dir / "doc.ktf";

  struct sigaction former {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &former), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  kiv::test::LogCapture log;
  int write_rc = 0;
  int close_rc = 0;
  {
    DataStreamOutput out;
    ASSERT_EQ(out.set_file_output(path.c_str()), 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    DocumentWriter writer(doc, true);
    write_rc = writer.write(out);
    close_rc = out.close();
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  sigaction(SIGXFSZ, &former, nullptr);
  EXPECT_EQ(close_rc, Err_DOC_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(write_rc != 0 || close_rc != 0);
  EXPECT_TRUE(log.contains("(errno 27)")) << "EFBIG";
  std::vector<std::string> left;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST(HostilePeer, ARootRecordOfAnotherClassIsRefusedNotReadIntoTheRootByOffset) {
  kiv::vorl::test::declare_test_schema();
  const std::string text = make_text(
      {"1 obj <<\n\t/ClassName kiv.test.TestBox\n\t/AttributeName _level /Type /Int64 /Value 5\n>>\nendobj\n\n"},
      "\t/Root 1\n");
  TestDocument doc;
  const std::string before = write_text(doc);
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(text), 0);
  ASSERT_EQ(reader.read(), 0);
  kiv::test::LogCapture log;
  EXPECT_EQ(reader.exec(doc), Err_DOC_TYPE_MISMATCH);
  EXPECT_TRUE(log.contains("DocumentReader::exec(): The root record's class is not the document's root class; "
                           "refused."));
  doc.post();
  EXPECT_EQ(write_text(doc), before);

  // The server keeps its document.
  KeepingComLayer com;
  DocumentServer server(com);
  const std::string server_before = server_text(server);
  EXPECT_EQ(server.read_mem(reinterpret_cast<const std::uint8_t *>(text.data()), static_cast<std::uint32_t>(text.size())),
            Err_DOC_TYPE_MISMATCH);
  EXPECT_EQ(server_text(server), server_before);
}

TEST(HostilePeer, TwoTrailerNamesWithOneIdAreRefused) {
  const std::string root = "1 obj <<\n\t/ClassName kiv.test.TestRoot\n>>\nendobj\n\n";
  DocumentReader reader;
  EXPECT_EQ(reader.load_no_copy(make_text({root}, "\t/Root 1\n\t/User ann /Id 4\n\t/User bob /Id 4\n")),
            Err_DOC_BAD_USER_ID);
  DocumentReader same_name;
  EXPECT_EQ(same_name.load_no_copy(make_text({root}, "\t/Root 1\n\t/User ann /Id 4\n\t/User ann /Id 4\n")), 0);
  DocumentReader two_ids;
  EXPECT_EQ(two_ids.load_no_copy(make_text({root}, "\t/Root 1\n\t/User ann /Id 4\n\t/User bob /Id 5\n")), 0);
}

// --- The pipes' folder without a runtime folder -------------------------------------

TEST(HostilePeer, WithoutARuntimeFolderThePipesGoToAPrivateFolderHandedToChildProcesses) {
  kiv::test::ScopedEnv no_runtime("XDG_RUNTIME_DIR", "");
  kiv::test::ScopedEnv no_handed(kiv::task::IpcUnix::FOLDER_ENV_NAME, "");
  const std::string folder = kiv::task::IpcUnix::get_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder, "/tmp/kiv-pipes-" + std::to_string(static_cast<unsigned long>(geteuid())));
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(kiv::task::IpcUnix::prepare_folder(), 0);
  EXPECT_EQ(kiv::task::IpcUnix::get_folder(), folder);
  // A process started from here finds the same folder.
  FILE *child = ::popen("printf %s \"$KIV_PIPE_DIR\"", "r");
  ASSERT_NE(child, nullptr);
  char buf[512] = {};
  const std::size_t n = std::fread(buf, 1, sizeof(buf) - 1, child);
  ::pclose(child);
  EXPECT_EQ(std::string(buf, n), folder);
  std::filesystem::remove_all(folder);
}

} // namespace
