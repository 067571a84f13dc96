// Name patterns beside fnmatch(3), and a deep folder scan beside
// std::filesystem's recursive iterator with one status per entry. Run by hand.

#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/tools1/FileScanner.h"
#include "kiv/util/FileFilter.h"
#include "kiv/util/StringFilter.h"
#include "test_support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fnmatch.h>

namespace {

// Names a cache folder holds: the plug-in factory's cache files among
// look-alikes and unrelated files.
const std::vector<std::string> &cache_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int i = 0; i < 250; ++i) {
      const std::string n = std::to_string(i * 7919);
      v.push_back("fact-" + n + ".dat");
      v.push_back("plug-" + n + ".dat");
      v.push_back("fact-" + n + ".dat.bak");
      v.push_back("sample-" + n + ".peak");
    }
    return v;
  }();
  return names;
}

kiv::util::StringFilter cache_filter(const char *prefix, bool lower) {
  kiv::util::StringFilter f;
  f.push_back(prefix);
  f.push_back_wild_card();
  f.push_back(".dat");
  if (lower) {
    f.enable_lower_case();
  }
  return f;
}

void BM_StringFilter_cache_names(benchmark::State &state) {
  const bool lower = state.range(0) != 0;
  const kiv::util::StringFilter fact = cache_filter("fact-", lower);
  const kiv::util::StringFilter plug = cache_filter("plug-", lower);
  const auto &names = cache_names();
  for (auto _ : state) {
    int n = 0;
    for (const std::string &name : names) {
      n += fact(name) + plug(name);
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()) * 2);
}
BENCHMARK(BM_StringFilter_cache_names)->Arg(0)->Arg(1);

void BM_fnmatch_cache_names(benchmark::State &state) {
  const int flags = state.range(0) != 0 ? FNM_CASEFOLD : 0;
  const auto &names = cache_names();
  for (auto _ : state) {
    int n = 0;
    for (const std::string &name : names) {
      n += (::fnmatch("fact-*.dat", name.c_str(), flags) == 0) + (::fnmatch("plug-*.dat", name.c_str(), flags) == 0);
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()) * 2);
}
BENCHMARK(BM_fnmatch_cache_names)->Arg(0)->Arg(1);

// A tree of 10,000 entries: 100 folders of 10 sub-folders, each sub-folder
// holding 8 files (100 + 1000 + 8000 entries), plus 900 files at the top.
class FileTree : public benchmark::Fixture {
public:
  static constexpr int k_nbr_entries = 10000;

  void SetUp(const benchmark::State &) override {
    _dir = std::make_unique<kiv::test::TempDir>();
    _root = _dir->path();
    for (int i = 0; i < 100; ++i) {
      const std::string d = _root + "/d" + std::to_string(i);
      std::filesystem::create_directory(d);
      for (int j = 0; j < 10; ++j) {
        const std::string s = d + "/s" + std::to_string(j);
        std::filesystem::create_directory(s);
        for (int k = 0; k < 8; ++k) {
          std::ofstream(s + (k % 2 == 0 ? "/fact-" : "/peak-") + std::to_string(k) + ".dat") << k;
        }
      }
    }
    for (int i = 0; i < 900; ++i) {
      std::ofstream(_root + "/f" + std::to_string(i) + ".txt") << i;
    }
  }

  void TearDown(const benchmark::State &) override { _dir.reset(); }

protected:
  std::unique_ptr<kiv::test::TempDir> _dir;
  std::string _root;
};

BENCHMARK_DEFINE_F(FileTree, lsr)(benchmark::State &state) {
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(_root);
  kiv::sys::FileRefOp::FileRefList list;
  for (auto _ : state) {
    kiv::sys::FileRefOp::lsr(list, *base);
    if (list.size() != k_nbr_entries) {
      state.SkipWithError("wrong entry count");
    }
  }
  state.SetItemsProcessed(state.iterations() * k_nbr_entries);
}
BENCHMARK_REGISTER_F(FileTree, lsr)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(FileTree, FileScanner)(benchmark::State &state) {
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(_root);
  kiv::util::FileFilter filter;
  filter.filter_directory(kiv::util::FileFilter::Filter_EXCLUDE);
  filter.push(cache_filter("fact-", false));
  const std::vector<kiv::util::FileFilter> filters{filter};
  for (auto _ : state) {
    const kiv::tools1::FileScanner scan(*base, filters, true);
    if (scan.get_file_ref_list().size() != 4000) {
      state.SkipWithError("wrong match count");
    }
  }
  state.SetItemsProcessed(state.iterations() * k_nbr_entries);
}
BENCHMARK_REGISTER_F(FileTree, FileScanner)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(FileTree, std_recursive_directory_iterator)(benchmark::State &state) {
  for (auto _ : state) {
    std::size_t n = 0;
    std::size_t dirs = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(_root)) {
      dirs += std::filesystem::is_directory(std::filesystem::status(entry.path()));
      ++n;
    }
    if (n != k_nbr_entries || dirs != 1100) {
      state.SkipWithError("wrong entry count");
    }
  }
  state.SetItemsProcessed(state.iterations() * k_nbr_entries);
}
BENCHMARK_REGISTER_F(FileTree, std_recursive_directory_iterator)->Unit(benchmark::kMillisecond);

} // namespace
