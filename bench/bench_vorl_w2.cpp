// Writing a document: a generated tree of about 100k note-like objects in
// collections and arrays, some blobs, written as plain text and compressed,
// next to zlib alone compressing the same text. Run by hand
// (./run.sh --benchmark_filter=DocWrite).

#include "kiv/vorl/Array.h"
#include "kiv/vorl/Blob.h"
#include "kiv/vorl/ClassDescManager.h"
#include "kiv/vorl/ClassDescription.h"
#include "kiv/vorl/Collection.h"
#include "kiv/vorl/DataStreamOutput.h"
#include "kiv/vorl/DocumentBase.h"
#include "kiv/vorl/DocumentWriter.h"
#include "kiv/vorl/Float64.h"
#include "kiv/vorl/Int64.h"
#include "kiv/vorl/Object.h"
#include "kiv/vorl/ObjectManager.h"

#include "BenchHeap.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;

// Four objects per note (the note and its three members): about 100k.
constexpr int NBR_NOTES = 25000;

class WNote : public Object {
public:
  explicit WNote(DocumentBase &document) : Object(document), _pos(document), _gain(document), _name(document) {
    _name.set_inline(true);
    _name.push_encoder_escaped_ascii();
  }
  bool operator<(const WNote &other) const { return get_ref() < other.get_ref(); }
  Int64 _pos;
  Float64 _gain;
  Blob _name;
};

class WRoot : public Object {
public:
  explicit WRoot(DocumentBase &document) : Object(document), _notes(document), _seq(document), _data(document) {
    _data.push_encoder_deflate();
    _data.push_encoder_base64();
  }
  Collection<WNote> _notes;
  Array<WNote> _seq;
  Blob _data;
};

void declare_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    auto &note = ClassDescription<WNote>::use();
    note.set_name("kiv.bench.WNote");
    note.push_var_desc(&WNote::_pos, "_pos");
    note.push_var_desc(&WNote::_gain, "_gain");
    note.push_var_desc(&WNote::_name, "_name");
    ClassDescManager::declare(note);
    auto &root = ClassDescription<WRoot>::use();
    root.set_name("kiv.bench.WRoot");
    root.push_var_desc(&WRoot::_notes, "_notes");
    root.push_var_desc(&WRoot::_seq, "_seq");
    root.push_var_desc(&WRoot::_data, "_data");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

class WDocument : public DocumentBase {
public:
  WDocument() : DocumentBase("bench", 1) {
    declare_schema();
    set_user_id("bench", 3);
    use_object_manager().create_root(ClassDescription<WRoot>::use());
    WRoot &root = *static_cast<WRoot *>(get_root());
    for (int i = 0; i < NBR_NOTES; ++i) {
      WNote *note = get_object<WNote>(i % 25 != 1 ? root._notes.insert(ClassDescription<WNote>::use())
                                                 : root._seq.push_back(ClassDescription<WNote>::use()));
      note->_pos = static_cast<std::int64_t>(i) * 480;
      note->_gain = 1.0 / (1 + i % 7);
      if (i % 10 == 0) {
        note->_name.set("note " + std::to_string(i));
      }
    }
    std::vector<std::uint8_t> data(256 * 1024);
    for (std::size_t i = 0; i < data.size(); ++i) {
      data[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 7));
    }
    root._data.set(data.data(), static_cast<std::uint32_t>(data.size()));
    settle();
  }

  ~WDocument() override {
    set_controller(Controller_DOC_RELEASE);
    use_object_manager().release_root();
    enable_post(true);
    use_object_manager().empty_recycle_bin();
    enable_post(false);
  }

private:
  void settle() {
    get_tx_data_aptr();
    enable_post(true);
    post_reorder_containers();
    pre_sync();
    use_object_manager().empty_recycle_bin();
    get_root()->synchronize();
    enable_post(false);
    set_controller(Controller_NONE);
  }

protected:
  std::int64_t do_get_rev_id() const override { return 5; }
};

// Heap taken by the document's object tree (objects, members, containers).
long long g_tree_bytes = 0;

WDocument &use_doc() {
  static WDocument *doc_ptr = [] {
    kiv::bench::heap_track_begin();
    auto *d = new WDocument;
    g_tree_bytes = kiv::bench::heap_track_end();
    return d;
  }();
  return *doc_ptr;
}

std::vector<std::uint8_t> write_doc(bool zlib_flag) {
  std::vector<std::uint8_t> bytes;
  DataStreamOutput out;
  out.set_mem_output(bytes);
  if (zlib_flag) {
    out.set_filter_zlib();
  }
  DocumentWriter(use_doc(), true).write(out);
  out.close();
  return bytes;
}

void BM_DocWritePlain(benchmark::State &state) {
  use_doc();
  std::size_t len = 0;
  for (auto _ : state) {
    len = write_doc(false).size();
    benchmark::DoNotOptimize(len);
  }
  state.counters["bytes"] = static_cast<double>(len);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * len));
}
BENCHMARK(BM_DocWritePlain)->Unit(benchmark::kMillisecond);

void BM_DocWriteCompressed(benchmark::State &state) {
  use_doc();
  std::size_t len = 0;
  for (auto _ : state) {
    len = write_doc(true).size();
    benchmark::DoNotOptimize(len);
  }
  state.counters["bytes"] = static_cast<double>(len);
}
BENCHMARK(BM_DocWriteCompressed)->Unit(benchmark::kMillisecond);

// The yardstick: zlib alone on the same text at the same level.
void BM_DocWriteZlibAlone(benchmark::State &state) {
  const std::vector<std::uint8_t> plain = write_doc(false);
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(plain.size())));
  for (auto _ : state) {
    uLongf len = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &len, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(len);
  }
}
BENCHMARK(BM_DocWriteZlibAlone)->Unit(benchmark::kMillisecond);

// To a file: the text passes through the 2048-byte buffer (and 4096-byte
// deflate chunks), never whole in memory. heap_peak is the most the heap grew
// during one write, beside the object tree's heap and the bytes written.
void BM_DocWriteFile(benchmark::State &state) {
  const bool zlib_flag = state.range(0) != 0;
  use_doc();
  const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/kiv_bench_doc_write.ktf";
  long long peak = 0;
  std::uint32_t text_len = 0;
  for (auto _ : state) {
    kiv::bench::heap_track_begin();
    DataStreamOutput out;
    out.set_file_output(path.c_str());
    if (zlib_flag) {
      out.set_filter_zlib();
    }
    DocumentWriter(use_doc(), true).write(out);
    text_len = out.tell();
    benchmark::DoNotOptimize(out.close());
    peak = std::max(peak, kiv::bench::heap_track_end());
  }
  std::remove(path.c_str());
  state.counters["heap_peak"] = static_cast<double>(peak);
  state.counters["tree_heap"] = static_cast<double>(g_tree_bytes);
  state.counters["text_bytes"] = static_cast<double>(text_len);
}
BENCHMARK(BM_DocWriteFile)->ArgName("zlib")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
