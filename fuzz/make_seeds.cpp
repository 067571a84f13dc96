// Writes the seed corpora of the harnesses into <folder>/<harness>/, made
// from documents and transactions the project's own writer and replicas
// produce.

#include "ServerKit.h"

#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "kiv/vorl/tx/TxIdGenerator.h"

#include <filesystem>
#include <fstream>

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

namespace {

std::filesystem::path root_dir;

void put(const char *harness_0, const std::string &name, const Bytes &bytes) {
  const std::filesystem::path dir = root_dir / harness_0;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  root_dir = argv[1];
  init();

  test::TestDocument fresh;
  // The replica the machine and differentiator harnesses start from.
  test::TestDocument small;
  if (read_into(small, reinterpret_cast<const std::uint8_t *>(fuzz::small_text().data()),
                fuzz::small_text().size()) != 0) {
    fail("the small replica's text does not read");
  }
  small.post();
  const std::string small_text = write_text(small);
  const std::string small_zlib = write_text(small, true);
  const Bytes change_tx = change_small(small);
  const std::string changed_text = write_text(small);

  put("reader", "fresh", bytes_of(write_text(fresh)));
  put("reader", "small", bytes_of(small_text));
  put("reader", "small_zlib", bytes_of(small_zlib));
  put("reader", "changed", bytes_of(changed_text));
  put("reader", "changed_zlib", bytes_of(write_text(small, true)));

  put("differentiator", "fresh", bytes_of(write_text(fresh)));
  put("differentiator", "small", bytes_of(small_text));
  put("differentiator", "changed", bytes_of(changed_text));

  for (std::uint8_t mode = 0; mode < 5; ++mode) {
    Bytes seed{mode};
    seed.insert(seed.end(), change_tx.begin(), change_tx.end());
    put("vm", "change_mode" + std::to_string(mode), seed);
  }

  // User 1's transactions, as ann's replica records them and sends them.
  test::TestDocument ann_doc(1, 0);
  TxIdGenerator ann_ids(1, 0);
  const std::int64_t build_id = ann_ids.get();
  const Bytes ann_build = build_small(ann_doc);
  const std::int64_t change_id = ann_ids.get();
  const Bytes ann_change = change_small(ann_doc);
  const Bytes cs_build = com_layer_msg::encode(com_layer_msg::CsTx{build_id, ann_build});
  const Bytes cs_change = com_layer_msg::encode(com_layer_msg::CsTx{change_id, ann_change});

  Bytes frames;
  put_record(frames, cs_build);
  put_record(frames, cs_change);
  put("convergence", "build_change", frames);
  Bytes server_frames;
  for (const Bytes *frame : {&cs_build, &cs_change}) {
    put_be(server_frames, 0, 1);
    put_record(server_frames, *frame);
  }
  put("server_frames", "build_change", server_frames);

  // The client (user 3) hears ann's work, gets its own edit acknowledged
  // and a document whole.
  TxIdGenerator own_ids(3, 0);
  Bytes msgs;
  put_record(msgs, Bytes{0});
  put_record(msgs, com_layer_msg::encode(com_layer_msg::ScTxExt{build_id, 1, ann_build}));
  put_record(msgs, com_layer_msg::encode(com_layer_msg::ScTxAck{own_ids.get(), 2}));
  put_record(msgs, com_layer_msg::encode(com_layer_msg::ScTxExt{change_id, 3, ann_change}));
  put_record(msgs, Bytes{0});
  put_record(msgs, com_layer_msg::encode(com_layer_msg::ScTxDeny{own_ids.get(), {}}));
  put("client_msgs", "ext_ack_deny", msgs);
  Bytes doc_msgs;
  put_record(doc_msgs, Bytes{0});
  put_record(doc_msgs, com_layer_msg::encode(com_layer_msg::ScCtl{StdCtlMsg_SET_DOC, bytes_of(small_zlib)}));
  put("client_msgs", "set_doc", doc_msgs);
  return 0;
}
