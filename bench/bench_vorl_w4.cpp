// Differentiating two generated documents of about 100k note-like objects
// (half in a collection, half in an array) that differ in 1% of their values,
// next to one full read of the same text. Run by hand
// (./run.sh --benchmark_filter=DocDiff).

#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/file/DocumentDifferentiator.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;

constexpr int NBR_NOTES = 100000;
constexpr std::int64_t FIRST_NOTE_REF = std::int64_t{1} << 48;

class DiffNote : public Object {
public:
  explicit DiffNote(DocumentBase &document) : Object(document), _pos(document), _gain(document) {}
  bool operator<(const DiffNote &other) const { return get_ref() < other.get_ref(); }
  Int64 _pos;
  Float64 _gain;
};

class DiffRoot : public Object {
public:
  explicit DiffRoot(DocumentBase &document) : Object(document), _notes(document), _seq(document) {}
  Collection<DiffNote> _notes;
  Array<DiffNote> _seq;
};

void declare_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    ClassDescription<DiffNote> &note = ClassDescription<DiffNote>::use();
    note.set_name("kiv.bench.DiffNote");
    note.push_var_desc(&DiffNote::_pos, "_pos");
    note.push_var_desc(&DiffNote::_gain, "_gain");
    ClassDescManager::declare(note);
    ClassDescription<DiffRoot> &root = ClassDescription<DiffRoot>::use();
    root.set_name("kiv.bench.DiffRoot");
    root.push_var_desc(&DiffRoot::_notes, "_notes");
    root.push_var_desc(&DiffRoot::_seq, "_seq");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

std::int64_t note_ref(int i) { return FIRST_NOTE_REF + 4 * static_cast<std::int64_t>(i); }

// The document text: every changed_every-th note has another position
// (0: none changed).
std::string make_text(int changed_every) {
  std::string t = "%KTF-1.0\n\n";
  std::vector<std::size_t> offsets;
  char line[256];
  offsets.push_back(t.size());
  t += "1 obj <<\n\t/ClassName kiv.bench.DiffRoot\n\t\t/AttributeName _notes /Type /Collection /Ref ( ";
  for (int i = 0; i < NBR_NOTES / 2; ++i) {
    t += std::to_string(note_ref(i)) + " ";
  }
  t += ")\n\t\t/AttributeName _seq /Type /Array /Ref [ ";
  for (int i = NBR_NOTES / 2; i < NBR_NOTES; ++i) {
    // Odd last digits: no key ends in zero bits, and keys rise with i.
    std::snprintf(line, sizeof line, "0.%06x %lld ", 2 * i + 1, static_cast<long long>(note_ref(i)));
    t += line;
  }
  t += "]\n>>\nendobj\n\n";
  for (int i = 0; i < NBR_NOTES; ++i) {
    offsets.push_back(t.size());
    const long long pos = i * 960LL + (changed_every > 0 && i % changed_every == 0 ? 1 : 0);
    const auto gain = std::bit_cast<std::uint64_t>(0.5 + (i % 7) * 0.125);
    std::snprintf(line, sizeof line,
                  "%lld obj <<\n\t/ClassName kiv.bench.DiffNote\n\t\t/AttributeName _pos /Type /Int64 /Value %lld\n"
                  "\t\t/AttributeName _gain /Type /Float64 /Value 0x%016llx\n>>\nendobj\n\n",
                  static_cast<long long>(note_ref(i)), pos, static_cast<unsigned long long>(gain));
    t += line;
  }
  const std::size_t xref = t.size();
  t += "xref\n" + std::to_string(offsets.size()) + "\n";
  for (std::size_t off : offsets) {
    std::snprintf(line, sizeof line, "%010zu\n", off);
    t += line;
  }
  t += "trailer <<\n\t/Root 1\n\t/Version kiv.bench.Diff.1\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF";
  return t;
}

const std::string &src_text() {
  static const std::string text = make_text(0);
  return text;
}

const std::string &dst_text() {
  static const std::string text = make_text(100);
  return text;
}

void BM_DocDiffFullRead(benchmark::State &state) {
  declare_schema();
  const std::string &text = dst_text();
  for (auto _ : state) {
    DocumentReader reader;
    if (reader.load_no_copy(text) != 0 || reader.read() != 0) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(reader.get_tx_data().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DocDiffFullRead)->Unit(benchmark::kMillisecond);

void BM_DocDiffOnePercent(benchmark::State &state) {
  declare_schema();
  const std::string &src = src_text();
  const std::string &dst = dst_text();
  std::size_t tx_size = 0;
  for (auto _ : state) {
    DocumentDifferentiator dd;
    if (dd.load_src_no_copy(src) != 0 || dd.load_dst_no_copy(dst) != 0 || dd.differentiate() != 0) {
      state.SkipWithError("differentiate failed");
      break;
    }
    tx_size = dd.get_tx_data()->size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(src.size() + dst.size()));
  state.counters["tx_bytes"] = static_cast<double>(tx_size);
}
BENCHMARK(BM_DocDiffOnePercent)->Unit(benchmark::kMillisecond);

} // namespace
