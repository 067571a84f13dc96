#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactoryInfoMgr.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Date.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using kiv::lurn::PluginFactoryInfoMgr;
using kiv::lurn::SmevPluginSetInfo;
using kiv::lurn::SmevPluginSetInfoFactory;
using Bytes = std::vector<std::uint8_t>;

kiv::sys::FileRef file_ref(const std::string &path) {
  auto sptr = kiv::sys::FileRefFactory::from_utf8_path(path);
  EXPECT_NE(sptr.get(), nullptr) << path;
  return *sptr;
}

void write_bytes(const std::string &path, const Bytes &data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

Bytes make_plug_desc(const std::string &id) {
  kiv::gesk::DescUniqueId unid;
  unid.set_id(id.c_str());
  kiv::gesk::DescMain desc;
  desc.add_desc_part(unid);
  Bytes data;
  EXPECT_EQ(desc.conv_to_bin(data), 0);
  return data;
}

struct FactFile {
  std::uint32_t fcc = PluginFactoryInfoMgr::_header_factory_fcc;
  std::int32_t version = 1;
  std::string lib_path = "/libs/a.so";
  std::string dir_path = "/libs";
  kiv::util::Date date{2024, 4, 9, 10, 20, 30.0};
  Bytes info = {1, 2, 3};
  std::vector<Bytes> plugs;
  std::int32_t nbr_plugs = -1; // -1: the real count

  Bytes bin() const {
    Bytes data;
    kiv::util::BinaryStreamOutput out(data);
    out.write(fcc);
    out.write(version);
    out.write(lib_path);
    out.write(dir_path);
    date.write(out);
    out.write(static_cast<std::uint32_t>(info.size()));
    out.write(info.data(), static_cast<std::uint32_t>(info.size()));
    out.write(nbr_plugs >= 0 ? nbr_plugs : static_cast<std::int32_t>(plugs.size()));
    for (const auto &p : plugs) {
      out.write(static_cast<std::uint32_t>(p.size()));
      out.write(p.data(), static_cast<std::uint32_t>(p.size()));
    }
    return data;
  }
};

Bytes make_dir_file(std::int32_t version, const std::vector<std::string> &dirs, std::int32_t count = -1) {
  Bytes data;
  kiv::util::BinaryStreamOutput out(data);
  out.write(PluginFactoryInfoMgr::_header_dir_fcc);
  out.write(version);
  out.write(count >= 0 ? count : static_cast<std::int32_t>(dirs.size()));
  for (const auto &d : dirs) {
    out.write(d);
    kiv::util::Date(2023, 1, 2, 3, 4, 5.0).write(out);
  }
  return data;
}

bool same_date(const kiv::util::Date &a, const kiv::util::Date &b) { return a.compute_duration_since(b) == 0; }

// The farm's loading order over one folder.
void load_folder(PluginFactoryInfoMgr &mgr, const kiv::test::TempDir &dir) {
  const auto folder = file_ref(dir.path());
  auto dir_file = PluginFactoryInfoMgr::collect_cache_dir_file(folder);
  if (dir_file.get() != nullptr) {
    mgr.add_dir_from_cache_file(*dir_file);
  }
  PluginFactoryInfoMgr::FileRefList list;
  PluginFactoryInfoMgr::collect_cache_files(list, folder, true, false);
  PluginFactoryInfoMgr::filter_cache_file_list(list);
  for (const auto &f : list) {
    mgr.add_fact_from_cache_file(f);
  }
  PluginFactoryInfoMgr::collect_cache_files(list, folder, false, true);
  PluginFactoryInfoMgr::filter_cache_file_list(list);
  for (const auto &f : list) {
    mgr.add_plug_from_cache_file(f);
  }
}

TEST(PluginFactoryInfoMgr, FactoryFilesLoadUpToTheFirstGapInTheirNumbers) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> loaded;
  };
  const Case cases[] = {
      {{"fact-00000.dat", "fact-00001.dat", "fact-00003.dat"}, {"/l/0", "/l/1"}},
      {{"fact-00001.dat"}, {}},
      {{"fact-00002.dat", "fact-00000.dat", "fact-00001.dat"}, {"/l/0", "/l/1", "/l/2"}},
      {{}, {}},
  };
  for (const auto &c : cases) {
    kiv::test::TempDir dir;
    for (const auto &name : c.names) {
      FactFile f;
      f.lib_path = "/l/" + name.substr(9, 1);
      write_bytes(dir / name, f.bin());
    }
    write_bytes(dir / "other.dat", FactFile().bin());
    PluginFactoryInfoMgr mgr;
    load_folder(mgr, dir);
    std::vector<std::string> loaded;
    for (const auto &[path, fact] : mgr.use_plugin_set_info().use_fact_map()) {
      loaded.push_back(path);
    }
    EXPECT_EQ(loaded, c.loaded);
  }
}

TEST(PluginFactoryInfoMgr, FileIndexIsTheFirstNumberOfTheName) {
  kiv::test::TempDir dir;
  for (const char *name : {"fact-7.dat", "fact-00007.dat", "fact-x.dat", "fact-99999999999.dat"}) {
    write_bytes(dir / name, {});
  }
  EXPECT_EQ(PluginFactoryInfoMgr::find_cache_file_index(file_ref(dir / "fact-7.dat")), 7);
  EXPECT_EQ(PluginFactoryInfoMgr::find_cache_file_index(file_ref(dir / "fact-00007.dat")), 7);
  kiv::test::LogCapture cap;
  EXPECT_EQ(PluginFactoryInfoMgr::find_cache_file_index(file_ref(dir / "fact-x.dat")), -1);
  EXPECT_TRUE(cap.contains("find_cache_file_index(): file has an illformed name (\"fact-x.dat\")"));
  EXPECT_EQ(PluginFactoryInfoMgr::find_cache_file_index(file_ref(dir / "fact-99999999999.dat")), -1);

  // Same number twice: only the first listed is kept.
  PluginFactoryInfoMgr::FileRefList list{file_ref(dir / "fact-00007.dat"), file_ref(dir / "fact-7.dat")};
  for (int i = 0; i < 7; ++i) {
    const std::string name = "fact-0000" + std::to_string(i) + ".dat";
    write_bytes(dir / name, {});
    list.push_back(file_ref(dir / name));
  }
  PluginFactoryInfoMgr::filter_cache_file_list(list);
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.back().get_name(), "fact-00007.dat");
}

TEST(PluginFactoryInfoMgr, FilesOf100MiBOrMoreAreRefused) {
  kiv::test::TempDir dir;
  const std::string big = dir / "fact-00000.dat";
  const std::string almost = dir / "fact-00001.dat";
  write_bytes(big, {});
  write_bytes(almost, {});
  std::filesystem::resize_file(big, 104857600);
  std::filesystem::resize_file(almost, 104857599);
  PluginFactoryInfoMgr mgr;
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(mgr.add_fact_from_cache_file(file_ref(big)), kiv::lurn::Err_CORRUPTED_DATA);
    EXPECT_TRUE(cap.contains("load_cache_file(): File \"" + big + "\" is abnormally big (100 MiB)."));
    EXPECT_FALSE(cap.contains("fcc mismatch"));
  }
  {
    // Read whole, then refused for its content (zeros).
    kiv::test::LogCapture cap;
    EXPECT_EQ(mgr.add_fact_from_cache_file(file_ref(almost)), kiv::lurn::Err_CORRUPTED_DATA);
    EXPECT_FALSE(cap.contains("abnormally big"));
    EXPECT_TRUE(cap.contains("PluginFactoryInfoMgr: factory fcc mismatch"));
  }
  EXPECT_TRUE(mgr.is_empty());
}

TEST(PluginFactoryInfoMgr, AFailingFolderFileEmptiesTheFolderMap) {
  kiv::test::TempDir dir;
  struct Case {
    Bytes data;
    const char *line;
  };
  Bytes bad_fcc = make_dir_file(1, {"/x"});
  bad_fcc[0] = 'X';
  Bytes long_path = make_dir_file(1, {"/abcdefghijklmnopqrstuvwxyz"});
  long_path[14] = 0x10; // the path's length says 4096 bytes
  const Case cases[] = {
      {make_dir_file(2, {"/x"}), "PluginFactoryInfoMgr: dir version mismatch"},
      {bad_fcc, "PluginFactoryInfoMgr: dir fcc mismatch"},
      {make_dir_file(1, {"/x"}, 0x7FFFFFFF),
       "PluginFactoryInfoMgr::read_dir_file(): Dir size 2147483647 exceeds the data."},
      {make_dir_file(1, {"/x"}, 2), "PluginFactoryInfoMgr::read_dir_file(): Dir size 2 exceeds the data."},
      {long_path, "PluginFactoryInfoMgr: Error while reading dir_path"},
  };
  for (const auto &c : cases) {
    write_bytes(dir / "dir_list.dat", make_dir_file(1, {"/a", "/b"}));
    PluginFactoryInfoMgr mgr;
    ASSERT_EQ(mgr.add_dir_from_cache_file(file_ref(dir / "dir_list.dat")), 0);
    ASSERT_EQ(mgr.use_plugin_set_info().use_dir_map().size(), 2u);
    write_bytes(dir / "dir_list.dat", c.data);
    kiv::test::LogCapture cap;
    EXPECT_EQ(mgr.add_dir_from_cache_file(file_ref(dir / "dir_list.dat")), kiv::lurn::Err_CORRUPTED_DATA) << c.line;
    EXPECT_TRUE(cap.contains(c.line)) << c.line;
    EXPECT_TRUE(mgr.use_plugin_set_info().use_dir_map().empty());
  }
}

TEST(PluginFactoryInfoMgr, AFolderFileVanishedBeforeLoadingCannotBeOpened) {
  kiv::test::TempDir dir;
  write_bytes(dir / "dir_list.dat", make_dir_file(1, {"/a"}));
  const auto file = file_ref(dir / "dir_list.dat");
  std::filesystem::remove(dir / "dir_list.dat");
  std::filesystem::create_directory(dir / "dir_list.dat"); // the path now names a folder
  PluginFactoryInfoMgr mgr;
  kiv::test::LogCapture cap;
  EXPECT_EQ(mgr.add_dir_from_cache_file(file), kiv::lurn::Err_CANNOT_OPEN_CACHE_FILE);
  EXPECT_TRUE(cap.contains("load_cache_file(): Cannot open \""));
}

TEST(PluginFactoryInfoMgr, AnUndecodablePlugInKeepsTheFactoryAndThoseBeforeIt) {
  kiv::test::TempDir dir;
  FactFile f;
  Bytes bad = make_plug_desc("two");
  bad[3] += 1; // total size off by one
  f.plugs = {make_plug_desc("one"), bad, make_plug_desc("three")};
  write_bytes(dir / "fact-00000.dat", f.bin());
  PluginFactoryInfoMgr mgr;
  EXPECT_EQ(mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat")), -14497);
  const auto &fact = mgr.use_plugin_set_info().use_fact_map().at("/libs/a.so");
  EXPECT_EQ(fact.use_info(), f.info);
  EXPECT_EQ(fact.use_dir_path(), "/libs");
  EXPECT_TRUE(same_date(fact.use_date(), f.date));
  ASSERT_EQ(fact.use_plug_map().size(), 1u);
  EXPECT_EQ(fact.use_plug_map().at("one"), f.plugs[0]);
}

TEST(PluginFactoryInfoMgr, LyingPlugInCountsAreRefusedBeforeAnything) {
  kiv::test::TempDir dir;
  for (const std::int32_t count : {-1 - 0x7FFFFFFF, -5, 0x7FFFFFFF, 2}) {
    FactFile f;
    f.plugs = {make_plug_desc("one")};
    f.nbr_plugs = count < 0 ? 0 : count;
    Bytes data = f.bin();
    if (count < 0) {
      // Patch the count in place.
      const std::size_t pos = data.size() - 4 - 4 - f.plugs[0].size();
      data[pos] = std::uint8_t(std::uint32_t(count) >> 24);
      data[pos + 1] = std::uint8_t(std::uint32_t(count) >> 16);
      data[pos + 2] = std::uint8_t(std::uint32_t(count) >> 8);
      data[pos + 3] = std::uint8_t(count);
    }
    write_bytes(dir / "fact-00000.dat", data);
    PluginFactoryInfoMgr mgr;
    EXPECT_EQ(mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat")), kiv::lurn::Err_CORRUPTED_DATA) << count;
  }
}

TEST(PluginFactoryInfoMgr, LyingBlobSizesAreRefusedWithTheirLine) {
  kiv::test::TempDir dir;
  FactFile f;
  f.plugs = {make_plug_desc("one")};
  const Bytes good = f.bin();
  const std::size_t info_size_pos = 4 + 4 + (4 + f.lib_path.size()) + (4 + f.dir_path.size()) + 16;
  const std::size_t plug_size_pos = info_size_pos + 4 + f.info.size() + 4;
  const auto plug_len = static_cast<std::uint32_t>(f.plugs[0].size());
  struct Case {
    std::size_t pos;
    std::uint32_t val;
    int ret;
    const char *line;
    bool fact_kept;
  };
  const Case cases[] = {
      {info_size_pos, 0xFFFFFFFFu, kiv::lurn::Err_CORRUPTED_DATA,
       "PluginFactoryInfoMgr: Error while reading factory data", false},
      {info_size_pos, static_cast<std::uint32_t>(good.size()), kiv::lurn::Err_CORRUPTED_DATA,
       "PluginFactoryInfoMgr: Error while reading factory data", false},
      {plug_size_pos, 0xFFFFFFFFu, kiv::lurn::Err_CORRUPTED_DATA,
       "PluginFactoryInfoMgr: Error while reading factory plug data", true},
      {plug_size_pos, plug_len + 1, kiv::lurn::Err_CORRUPTED_DATA,
       "PluginFactoryInfoMgr: Error while reading factory plug data", true},
      // An empty description: read, then refused by the description reader.
      {plug_size_pos, 0, -14497, "DescMain: Error while reading desc size", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    Bytes data = good;
    for (int k = 0; k < 4; ++k) {
      data[c.pos + std::size_t(k)] = std::uint8_t(c.val >> (24 - 8 * k));
    }
    write_bytes(dir / "fact-00000.dat", data);
    PluginFactoryInfoMgr mgr;
    kiv::test::LogCapture cap;
    EXPECT_EQ(mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat")), c.ret);
    EXPECT_TRUE(cap.contains(c.line));
    const auto &map = mgr.use_plugin_set_info().use_fact_map();
    ASSERT_EQ(map.size(), c.fact_kept ? 1u : 0u);
    if (c.fact_kept) {
      EXPECT_EQ(map.begin()->second.use_info(), f.info);
      EXPECT_TRUE(map.begin()->second.use_plug_map().empty());
    }
  }
}

TEST(PluginFactoryInfoMgr, EveryCutOfACacheFileFailsCleanly) {
  kiv::test::TempDir dir;
  FactFile f;
  f.plugs = {make_plug_desc("one"), make_plug_desc("two")};
  const Bytes fact = f.bin();
  const Bytes folder = make_dir_file(1, {"/a", "/b"});
  for (std::size_t len = 0; len < fact.size(); ++len) {
    write_bytes(dir / "fact-00000.dat", Bytes(fact.begin(), fact.begin() + long(len)));
    PluginFactoryInfoMgr mgr;
    EXPECT_NE(mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat")), 0) << len;
    const auto &map = mgr.use_plugin_set_info().use_fact_map();
    if (!map.empty()) {
      EXPECT_LT(map.begin()->second.use_plug_map().size(), 2u);
    }
  }
  for (std::size_t len = 0; len < folder.size(); ++len) {
    write_bytes(dir / "dir_list.dat", Bytes(folder.begin(), folder.begin() + long(len)));
    PluginFactoryInfoMgr mgr;
    EXPECT_EQ(mgr.add_dir_from_cache_file(file_ref(dir / "dir_list.dat")), kiv::lurn::Err_CORRUPTED_DATA) << len;
    EXPECT_TRUE(mgr.use_plugin_set_info().use_dir_map().empty());
  }
}

// Bytes changed at random in the three kinds of files: a code or success,
// never a read outside the data (the sanitizers watch).
TEST(PluginFactoryInfoMgr, CorruptedCacheFilesAreReadSafely) {
  kiv::test::TempDir dir;
  FactFile f;
  f.plugs = {make_plug_desc("one"), make_plug_desc("two")};
  const Bytes fact = f.bin();
  const Bytes folder = make_dir_file(1, {"/a", "/b"});
  Bytes plug;
  {
    kiv::util::BinaryStreamOutput out(plug);
    out.write(f.lib_path);
    const Bytes desc = make_plug_desc("three");
    out.write(desc.data(), static_cast<std::uint32_t>(desc.size()));
  }
  std::mt19937 rng(4711);
  kiv::test::LogCapture cap;
  for (int round = 0; round < 300; ++round) {
    auto flip = [&](Bytes b) {
      const int nbr = 1 + int(rng() % 3);
      for (int i = 0; i < nbr; ++i) {
        b[rng() % b.size()] = std::uint8_t(rng());
      }
      return b;
    };
    write_bytes(dir / "fact-00000.dat", flip(fact));
    write_bytes(dir / "dir_list.dat", flip(folder));
    write_bytes(dir / "plug-00000.dat", flip(plug));
    PluginFactoryInfoMgr mgr;
    const int ret_fact = mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat"));
    const int ret_dir = mgr.add_dir_from_cache_file(file_ref(dir / "dir_list.dat"));
    const int ret_plug = mgr.add_plug_from_cache_file(file_ref(dir / "plug-00000.dat"));
    EXPECT_LE(ret_fact, 0);
    EXPECT_LE(ret_plug, 0);
    if (ret_dir != 0) {
      EXPECT_TRUE(mgr.use_plugin_set_info().use_dir_map().empty());
    } else {
      EXPECT_LE(mgr.use_plugin_set_info().use_dir_map().size(), 2u);
    }
    for (const auto &[path, info] : mgr.use_plugin_set_info().use_fact_map()) {
      EXPECT_LE(info.use_plug_map().size(), 3u);
    }
  }
}

TEST(PluginFactoryInfoMgr, PlugInFilesJoinTheFactoryTheyName) {
  kiv::test::TempDir dir;
  write_bytes(dir / "fact-00000.dat", FactFile().bin());
  PluginFactoryInfoMgr mgr;
  ASSERT_EQ(mgr.add_fact_from_cache_file(file_ref(dir / "fact-00000.dat")), 0);

  auto plug_file = [](const std::string &lib, const Bytes &desc) {
    Bytes data;
    kiv::util::BinaryStreamOutput out(data);
    out.write(lib);
    out.write(desc.data(), static_cast<std::uint32_t>(desc.size()));
    return data;
  };
  write_bytes(dir / "plug-00000.dat", plug_file("/libs/a.so", make_plug_desc("p")));
  EXPECT_EQ(mgr.add_plug_from_cache_file(file_ref(dir / "plug-00000.dat")), 0);
  EXPECT_EQ(mgr.use_plugin_set_info().use_fact_map().at("/libs/a.so").use_plug_map().count("p"), 1u);

  write_bytes(dir / "plug-00001.dat", plug_file("/libs/absent.so", make_plug_desc("q")));
  kiv::test::LogCapture cap;
  EXPECT_EQ(mgr.add_plug_from_cache_file(file_ref(dir / "plug-00001.dat")), kiv::lurn::Err_INVALID_OR_OUT_OF_DATE);
  EXPECT_TRUE(cap.contains("add_plug_from_cache_file(): File \"" + dir / "plug-00001.dat" +
                           "\" references the factory \"/libs/absent.so\" missing from the cache data."));
  // A cut length field: no library path at all.
  write_bytes(dir / "plug-00002.dat", {0, 0});
  EXPECT_EQ(mgr.add_plug_from_cache_file(file_ref(dir / "plug-00002.dat")), kiv::lurn::Err_INVALID_OR_OUT_OF_DATE);
}

TEST(PluginFactoryInfoMgr, SavingReplacesOnlyTheCacheFilesAndLoadsBackTheSameMaps) {
  kiv::test::TempDir dir;
  // Earlier cache files, and files that are not the cache's.
  for (const char *name : {"dir_list.dat", "fact-00000.dat", "fact-00005.dat", "plug-00000.dat", "plug-00003.dat",
                           "keep.dat", "fact-keep.txt", "prefs.txt"}) {
    write_bytes(dir / name, {9, 9, 9});
  }
  std::filesystem::create_directory(dir / "sub");
  write_bytes(dir / "sub/fact-00009.dat", {9});

  PluginFactoryInfoMgr mgr;
  auto &info = mgr.use_plugin_set_info();
  for (int i = 0; i < 3; ++i) {
    SmevPluginSetInfoFactory fact;
    fact.set_data({std::uint8_t(i), 7}, kiv::util::Date(2020 + i, i, 3, 4, 5, 6.0), "/dir/" + std::to_string(i));
    fact.use_plug_map()["id" + std::to_string(i)] = make_plug_desc("id" + std::to_string(i));
    info.use_fact_map()["/lib/" + std::to_string(i) + ".so"] = fact;
  }
  info.use_dir_map()["/dir/a"] = kiv::util::Date(2021, 1, 1, 1, 1, 1.0);
  info.use_dir_map()["/dir/b"] = kiv::util::Date(2022, 2, 2, 2, 2, 2.0);

  ASSERT_EQ(mgr.save_info_to_cache(file_ref(dir.path())), 0);
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir_list.dat", "fact-00000.dat", "fact-00001.dat", "fact-00002.dat",
                                             "fact-keep.txt", "keep.dat", "prefs.txt", "sub"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "sub/fact-00009.dat"));

  PluginFactoryInfoMgr back;
  load_folder(back, dir);
  const auto &b = back.use_plugin_set_info();
  ASSERT_EQ(b.use_fact_map().size(), 3u);
  for (const auto &[path, fact] : info.use_fact_map()) {
    const auto &other = b.use_fact_map().at(path);
    EXPECT_EQ(other.use_info(), fact.use_info());
    EXPECT_EQ(other.use_dir_path(), fact.use_dir_path());
    EXPECT_EQ(other.use_plug_map(), fact.use_plug_map());
    EXPECT_TRUE(same_date(other.use_date(), fact.use_date()));
  }
  ASSERT_EQ(b.use_dir_map().size(), 2u);
  EXPECT_TRUE(same_date(b.use_dir_map().at("/dir/b"), info.use_dir_map().at("/dir/b")));
  EXPECT_TRUE(b.is_valid());
}

TEST(PluginFactoryInfoMgr, AnEmptyFactoryMapStillWritesTheFolderFile) {
  kiv::test::TempDir dir;
  PluginFactoryInfoMgr mgr;
  ASSERT_EQ(mgr.save_info_to_cache(file_ref(dir.path())), 0);
  const std::string data = kiv::test::read_file(dir / "dir_list.dat");
  EXPECT_EQ(data, std::string("KSDC\0\0\0\1\0\0\0\0", 12));
  EXPECT_TRUE(mgr.is_empty());
}

TEST(SmevPluginSetInfo, ValidWhenEveryFactoryHasADescription) {
  SmevPluginSetInfo info;
  EXPECT_TRUE(info.is_valid());
  SmevPluginSetInfoFactory fact;
  EXPECT_EQ(fact.use_date().get_year(), 1970);
  EXPECT_FALSE(fact.is_valid());
  info.use_fact_map()["a"] = fact;
  EXPECT_FALSE(info.is_valid());
  info.use_fact_map()["a"].use_info() = {1};
  EXPECT_TRUE(info.is_valid());
  info.use_fact_map()["a"].clear();
  EXPECT_EQ(info.use_fact_map()["a"].use_date().get_year(), 1970);
  EXPECT_FALSE(info.is_valid());
}

} // namespace
