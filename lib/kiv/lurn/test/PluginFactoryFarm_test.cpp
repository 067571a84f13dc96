#include "SmevTestKit.h"

#include "kiv/lurn/BlacklistMgr.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactoryCacheCheck.h"
#include "kiv/lurn/PluginFactoryFarm.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginViewCtrl.h"
#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/FileRefFactory.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::lurn::PluginFactoryFarm;
using kiv::lurn::test::SmevTestLib;
using kiv::smev::PluginFactory;
namespace fs = std::filesystem;

constexpr time_t T0 = 1700000000;

void set_mtime(const std::string &path, time_t sec, long nsec = 0) {
  timespec times[2];
  times[0].tv_sec = sec;
  times[0].tv_nsec = nsec;
  times[1] = times[0];
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

kiv::sys::FileRef file_ref(const std::string &path) {
  auto sptr = kiv::sys::FileRefFactory::from_utf8_path(path);
  if (sptr.get() == nullptr) {
    throw std::runtime_error("missing " + path);
  }
  return *sptr;
}

// A copy of a built test library; the copy through a temporary name keeps
// a library mapped at the destination untouched.
void install_lib(const char *src_0, const std::string &dst) {
  const std::string tmp = dst + ".part";
  fs::copy_file(src_0, tmp, fs::copy_options::overwrite_existing);
  fs::rename(tmp, dst);
}

// Runs fn in a child process: its exit status (-signal when killed). The
// child ends with _exit, so libraries it mapped are never its tests' business.
int run_in_child(const std::function<int()> &fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int ret = 1;
    try {
      ret = fn();
    } catch (...) {
      ret = 2;
    }
    ::_exit(ret);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// The engine's side of the factories' calls: progress goes to the farm.
class FarmFactoryCb : public kiv::lurn::SmevPluginFactoryCbInterface {
public:
  PluginFactoryFarm *_farm_ptr = nullptr;

protected:
  int do_report_error(const char *) override { return 0; }
  int do_get_vendor_specific_data(void *&) override { return -1; }
  int do_get_call_context(void *, int, int) override { return -1; }
  int do_describe(std::uint8_t *, int &) override { return -1; }
  int do_refresh_callback(const char *scan_id_0, const char *disp_text_0,
                          PluginFactory::RefreshCallbackEvtType evt_type, float eta) override {
    return _farm_ptr->refresh_callback(scan_id_0, disp_text_0, evt_type, eta);
  }
};

class NoAnswer : public kiv::lurn::ComponentCbInterface {
protected:
  int do_describe(std::uint8_t *, int &) override { return -1; }
  int do_get_vendor_specific_data(void *&) override { return -1; }
  int do_get_call_context(void *, long, long) override { return -1; }
};

// Records the scan's reports; after each plug-in, the flags the library saw
// with INSTANTIATE (when a probe is given).
class ScanRecorder : public kiv::lurn::PiFactFarmScanCbInterface {
public:
  std::vector<std::string> _events;
  std::vector<const SmevTestLib *> _lib_list;

  std::vector<std::string> with_prefix(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const auto &e : _events) {
      if (e.rfind(prefix, 0) == 0) {
        out.push_back(e);
      }
    }
    return out;
  }

protected:
  void do_begin_candidate_search() override { _events.push_back("begin_candidate_search"); }
  void do_end_candidate_search(long count) override {
    _events.push_back("end_candidate_search " + std::to_string(count));
  }
  void do_begin_scan() override { _events.push_back("begin_scan"); }
  void do_end_scan() override { _events.push_back("end_scan"); }
  void do_skip_lib(const kiv::sys::FileRef &lib) override { _events.push_back("skip_lib " + lib.get_name()); }
  void do_begin_lib(const kiv::sys::FileRef &lib) override {
    _events.push_back("begin_lib " + lib.get_name());
    _cur_lib = kiv::lurn::PluginFactoryCacheCheck::get_path(lib);
  }
  void do_end_lib(int nbr_plug_ok) override { _events.push_back("end_lib " + std::to_string(nbr_plug_ok)); }
  void do_begin_plugin(const std::string &plug_id) override { _events.push_back("begin_plugin " + plug_id); }
  void do_end_plugin(bool ok_flag) override {
    std::string e = std::string("end_plugin ") + (ok_flag ? "1" : "0");
    for (const auto *lib_ptr : _lib_list) {
      if (kiv::lurn::PluginFactoryCacheCheck::get_path(lib_ptr->file()) == _cur_lib) {
        e += " flags " + std::to_string(lib_ptr->probe().last_inst_flags);
      }
    }
    _events.push_back(e);
  }
  void do_refresh(const std::string &scan_id, float eta) override {
    _events.push_back("refresh " + scan_id + " " + std::to_string(eta));
  }
  void do_validate(const std::string &plug_id, float progress) override {
    _events.push_back("validate " + plug_id + " " + std::to_string(progress));
  }

private:
  std::string _cur_lib;
};

// A farm with its engine-side callbacks.
struct FarmRig {
  FarmRig() : farm(factory_cb) {
    factory_cb._farm_ptr = &farm;
    farm.set_scan_callback(&scan_rec);
  }

  FarmFactoryCb factory_cb;
  NoAnswer client_cb;
  ScanRecorder scan_rec;
  PluginFactoryFarm farm;
};

const std::vector<std::string> ALL_IDS = {"Kiv#TestGain", "Kiv#TestGainView", "Kiv#TestScripted",
                                          "Kiv#TestScriptedView"};

// Two library folders and a cache folder in a fresh root.
class PluginFactoryFarmScan : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directory(dir_a);
    fs::create_directory(dir_b);
    fs::create_directory(cache);
  }

  // Installs and maps a test library (mapped for the whole test program).
  const SmevTestLib &add_lib(const char *src_0, const std::string &dst) {
    install_lib(src_0, dst);
    _libs.push_back(std::make_unique<SmevTestLib>(dst.c_str()));
    return *_libs.back();
  }

  void setup(FarmRig &rig, const std::vector<std::string> &dirs, bool with_cache = true) {
    PluginFactoryFarm::FileRefList list;
    for (const auto &d : dirs) {
      list.push_back(file_ref(d));
    }
    rig.farm.set_lib_list(list);
    if (with_cache) {
      rig.farm.set_cache_path(kiv::sys::FileRefFactory::from_utf8_path(cache));
    }
    for (const auto &l : _libs) {
      rig.scan_rec._lib_list.push_back(l.get());
    }
  }

  int nbr_instantiate() const {
    int n = 0;
    for (const auto &l : _libs) {
      n += l->probe().nbr_instantiate;
    }
    return n;
  }

  std::string lib_of_dsp(FarmRig &rig, const std::string &id) {
    kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp_sptr;
    kiv::lurn::test::InstanceCbRecorder cb;
    std::string used = id;
    if (rig.farm.instantiate_dsp(dsp_sptr, used, cb) != 0) {
      return "";
    }
    return dsp_sptr->get_lib_file_ref().to_utf8_path();
  }

  kiv::test::TempDir tmp;
  const std::string dir_a = tmp / "a";
  const std::string dir_b = tmp / "b";
  const std::string cache = tmp / "cache";
  std::vector<std::unique_ptr<SmevTestLib>> _libs;
};

TEST_F(PluginFactoryFarmScan, TheFolderListedLaterWinsThenTheLibraryPathSortingLast) {
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/x.so");
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_b + "/y.so");
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_b + "/z.so");
  {
    FarmRig rig;
    setup(rig, {dir_a, dir_b});
    rig.farm.scan_lib_list(false, rig.client_cb);
    EXPECT_EQ(dir_b + "/z.so", lib_of_dsp(rig, "Kiv#TestGain"));
  }
  {
    FarmRig rig;
    setup(rig, {dir_b, dir_a});
    rig.farm.scan_lib_list(false, rig.client_cb);
    EXPECT_EQ(dir_a + "/x.so", lib_of_dsp(rig, "Kiv#TestGain"));
  }
}

TEST_F(PluginFactoryFarmScan, AnOutdatedIdentifierCreatesTheClosestAndIsWrittenBack) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(false, rig.client_cb);
  std::strcpy(lib.probe().closest_txt, "Kiv#TestGain\n");

  std::string found = "untouched";
  EXPECT_EQ(0, rig.farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#TestGain"));
  EXPECT_EQ("untouched", found);
  EXPECT_EQ(0, rig.farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#OldGain"));
  EXPECT_EQ("Kiv#TestGain", found);

  kiv::test::LogCapture log;
  kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp_sptr;
  kiv::lurn::test::InstanceCbRecorder cb;
  std::string id = "Kiv#OldGain";
  ASSERT_EQ(0, rig.farm.instantiate_dsp(dsp_sptr, id, cb));
  EXPECT_EQ("Kiv#TestGain", id);
  EXPECT_EQ(0, lib.probe().last_inst_flags); // not confined
  EXPECT_TRUE(log.contains("find_plugin_exact(): Cannot find plug-in for SMEV identifier Kiv#OldGain"));
  EXPECT_TRUE(log.contains("find_plugin_approx(): Found plug-in for SMEV identifier \"Kiv#OldGain\" (factory \"" +
                           dir_a + "/gain.so\", id \"Kiv#TestGain\")"));
}

TEST_F(PluginFactoryFarmScan, AnUnknownIdentifierIsNotFoundAndAMalformedOneAsksNoLibrary) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(false, rig.client_cb);
  // The factory answers every closest-identifier question with nothing.
  std::strcpy(lib.probe().closest_txt, "\n");
  lib.probe().closest_min_len = 0;

  std::string found = "untouched";
  EXPECT_EQ(kiv::lurn::Err_PLUGIN_ID_NOT_FOUND,
            rig.farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#Nowhere"));
  EXPECT_EQ("", found);
  EXPECT_EQ(1, lib.probe().nbr_ask);

  const std::string bad_ids[] = {"Kiv\n#Forged line", std::string("Kiv#Test\0Gain", 13), "Kiv", "ChangeMe#ChangeMe"};
  for (const auto &bad : bad_ids) {
    kiv::test::LogCapture log;
    kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp_sptr;
    kiv::lurn::test::InstanceCbRecorder cb;
    std::string id = bad;
    EXPECT_EQ(kiv::lurn::Err_PLUGIN_ID_NOT_FOUND, rig.farm.instantiate_dsp(dsp_sptr, id, cb));
    EXPECT_EQ(bad, id);
    EXPECT_EQ(nullptr, dsp_sptr.get());
    for (const auto &line : log.lines()) {
      EXPECT_EQ(std::string::npos, line.text.find('\n')) << line.text;
    }
  }
  EXPECT_EQ(1, lib.probe().nbr_ask);
}

TEST_F(PluginFactoryFarmScan, OnlyLibrariesTheLastScanFoundUnderAListedFolderAreLoadedByIdentifier) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(false, rig.client_cb);
  std::strcpy(lib.probe().closest_txt, "Kiv#TestGain\n");

  // The folder is no longer listed: its library stays listed but is not run.
  rig.farm.set_lib_list({file_ref(dir_b)});
  std::string found;
  EXPECT_EQ(kiv::lurn::Err_PLUGIN_ID_NOT_FOUND,
            rig.farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#OldGain"));
  EXPECT_EQ(0, lib.probe().nbr_ask);
  kiv::test::LogCapture log;
  EXPECT_EQ("", lib_of_dsp(rig, "Kiv#TestGain"));
  EXPECT_TRUE(log.contains("instantiate_dsp(): Cannot open factory file \"" + dir_a + "/gain.so\"."));

  // Listed again, but blacklisted at its date.
  rig.farm.set_lib_list({file_ref(dir_a)});
  rig.farm.use_blacklist_mgr().add_lib(dir_a + "/gain.so", kiv::lurn::PluginFactoryCacheCheck::make_date(file_ref(dir_a + "/gain.so")));
  EXPECT_EQ(kiv::lurn::Err_PLUGIN_ID_NOT_FOUND,
            rig.farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#OldGain"));
  EXPECT_EQ(0, lib.probe().nbr_ask);
}

TEST(PluginFactoryFarm, SetLibListWithAFileThrowsAndKeepsTheOldList) {
  kiv::test::TempDir tmp;
  fs::create_directory(tmp / "d");
  std::ofstream(tmp / "f") << "x";
  FarmFactoryCb cb;
  PluginFactoryFarm farm(cb);
  farm.set_lib_list({file_ref(tmp / "d")});
  try {
    farm.set_lib_list({file_ref(tmp.path()), file_ref(tmp / "f")});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ("kiv::lurn::PluginFactoryFarm::set_lib_list(): List contains a non-directory path.", e.what());
  }
  PluginFactoryFarm::FileRefList back;
  farm.get_lib_list(back);
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ(tmp / "d", back.front().to_utf8_path());
}

TEST(PluginFactoryFarm, BeforeAnyScanOneListedFolderNeedsARescanAndNothingIsFound) {
  kiv::test::TempDir tmp;
  FarmFactoryCb cb;
  PluginFactoryFarm farm(cb);
  cb._farm_ptr = &farm;
  farm.set_lib_list({file_ref(tmp.path())});
  EXPECT_TRUE(farm.check_rescan_needed());
  std::string found = "x";
  kiv::test::LogCapture log;
  EXPECT_EQ(kiv::lurn::Err_PLUGIN_ID_NOT_FOUND, farm.test_plugin_id(PluginFactory::PluginType_DSP, found, "Kiv#Gain"));
  EXPECT_TRUE(log.contains("find_plugin_exact(): Cannot find plug-in for SMEV identifier Kiv#Gain"));
  EXPECT_TRUE(log.contains("find_plugin_approx(): Cannot find plug-in for SMEV identifier Kiv#Gain"));
}

TEST(PluginFactoryFarm, RefreshEventsDriveTheScanGuardAndAnUnknownOneIsRefused) {
  kiv::test::TempDir tmp;
  FarmFactoryCb cb;
  PluginFactoryFarm farm(cb);
  ScanRecorder rec;
  farm.set_scan_callback(&rec);
  farm.set_cache_path(kiv::sys::FileRefFactory::from_utf8_path(tmp.path()));
  EXPECT_EQ(0, farm.refresh_callback("scan-1", "shown", PluginFactory::RefreshCallbackEvtType_BEGIN, 2.5f));
  EXPECT_EQ(0, farm.refresh_callback("scan-1", nullptr, PluginFactory::RefreshCallbackEvtType_SUCCESS, 1.0f));
  EXPECT_EQ(0, farm.refresh_callback(nullptr, nullptr, PluginFactory::RefreshCallbackEvtType_FAILURE, 0.0f));
  EXPECT_EQ(-2, farm.refresh_callback("scan-2", "x", PluginFactory::RefreshCallbackEvtType(3), 0.5f));
  const std::vector<std::string> want = {"refresh scan-1 2.500000", "refresh scan-1 1.000000", "refresh  0.000000",
                                         "refresh scan-2 0.500000"};
  EXPECT_EQ(want, rec._events);
}

TEST_F(PluginFactoryFarmScan, AValidCacheRefreshesEveryLibraryAndCreatesNoPluginWhileAForcedScanCreatesEachOnce) {
  const auto &lib_a = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  const auto &lib_b = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_b + "/gain.so");
  {
    FarmRig rig;
    setup(rig, {dir_a, dir_b});
    kiv::test::LogCapture log;
    rig.farm.scan_lib_list(false, rig.client_cb);
    EXPECT_TRUE(log.contains("do_scan_lib_list(): Cache content looks invalid. Rescanning all plug-ins."));
    EXPECT_EQ(8, nbr_instantiate());
    EXPECT_FALSE(rig.farm.check_rescan_needed());
    for (const auto &id : ALL_IDS) {
      EXPECT_TRUE(log.contains("list_plugin_ids(): The 4 following plug-ins were found:"));
      EXPECT_TRUE(log.contains(id)) << id;
    }
    // Progress of a library of four plug-ins.
    const std::vector<std::string> validate = {"validate Kiv#TestGain 0.000000", "validate Kiv#TestGainView 0.250000",
                                               "validate Kiv#TestScripted 0.500000",
                                               "validate Kiv#TestScriptedView 0.750000"};
    auto got = rig.scan_rec.with_prefix("validate");
    got.resize(4);
    EXPECT_EQ(validate, got);
  }
  for (const auto *lib : {&lib_a, &lib_b}) {
    lib->probe().nbr_instantiate = 0;
    lib->probe().nbr_refresh = 0;
  }
  {
    // A second farm on the same folders and cache.
    FarmRig rig;
    setup(rig, {dir_a, dir_b});
    kiv::test::LogCapture log;
    rig.farm.scan_lib_list(false, rig.client_cb);
    EXPECT_FALSE(log.contains("Cache content looks invalid"));
    EXPECT_EQ(0, nbr_instantiate());
    EXPECT_EQ(1, lib_a.probe().nbr_refresh);
    EXPECT_EQ(1, lib_b.probe().nbr_refresh);
    EXPECT_EQ(2u, rig.farm.use_plugin_set_info().use_fact_map().size());
    EXPECT_EQ(dir_b + "/gain.so", lib_of_dsp(rig, "Kiv#TestGain"));
  }
  for (const auto *lib : {&lib_a, &lib_b}) {
    lib->probe().nbr_instantiate = 0;
  }
  {
    FarmRig rig;
    setup(rig, {dir_a, dir_b});
    rig.farm.scan_lib_list(true, rig.client_cb);
    EXPECT_EQ(4, lib_a.probe().nbr_instantiate);
    EXPECT_EQ(4, lib_b.probe().nbr_instantiate);
    // DSPs confined, views never (the flag a view gets is 0).
    const std::vector<std::string> want = {"end_plugin 1 flags 1", "end_plugin 1 flags 0", "end_plugin 1 flags 1",
                                           "end_plugin 1 flags 0"};
    auto got = rig.scan_rec.with_prefix("end_plugin");
    ASSERT_EQ(8u, got.size());
    got.resize(4);
    EXPECT_EQ(want, got);
    EXPECT_EQ(2u, rig.scan_rec.with_prefix("end_lib 4").size());
    for (const auto &entry : rig.farm.use_plugin_set_info().use_fact_map()) {
      EXPECT_EQ(4u, entry.second.use_plug_map().size()) << entry.first;
    }
  }
}

TEST_F(PluginFactoryFarmScan, AfterAScanARescanIsNeededOnlyOnceAFolderChanges) {
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  set_mtime(dir_a, T0);
  FarmRig rig;
  setup(rig, {dir_a});
  EXPECT_TRUE(rig.farm.check_rescan_needed());
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_FALSE(rig.farm.check_rescan_needed());
  set_mtime(dir_a, T0 - 3);
  EXPECT_FALSE(rig.farm.check_rescan_needed());
  set_mtime(dir_a, T0 + 3);
  EXPECT_TRUE(rig.farm.check_rescan_needed());
  // A second listed folder the cache never saw.
  set_mtime(dir_a, T0);
  rig.farm.set_lib_list({file_ref(dir_a), file_ref(dir_b)});
  EXPECT_TRUE(rig.farm.check_rescan_needed());
}

TEST_F(PluginFactoryFarmScan, ALibraryTouchedThreeSecondsAfterItsScanIsRescannedAlone) {
  const auto &lib_a = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  const auto &lib_b = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/more.so");
  set_mtime(dir_a + "/gain.so", T0);
  set_mtime(dir_a + "/more.so", T0);
  {
    FarmRig rig;
    setup(rig, {dir_a});
    rig.farm.scan_lib_list(false, rig.client_cb);
  }
  lib_a.probe().nbr_instantiate = 0;
  lib_b.probe().nbr_instantiate = 0;
  set_mtime(dir_a + "/gain.so", T0 + 1, 500000000); // 1.5 s later: the same date
  set_mtime(dir_a + "/more.so", T0 + 3);
  set_mtime(dir_a, T0 - 100); // a folder dated back asks no full scan
  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_FALSE(log.contains("Cache content looks invalid"));
  EXPECT_EQ(0, lib_a.probe().nbr_instantiate);
  EXPECT_EQ(4, lib_b.probe().nbr_instantiate);
  EXPECT_TRUE(log.contains("check_cached_data (): File date is different of cached date: " + dir_a + "/more.so"));
}

TEST_F(PluginFactoryFarmScan, ALibraryDeletedFromAListedFolderMakesTheScanFullAndLeavesTheCache) {
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/more.so");
  set_mtime(dir_a, T0);
  {
    FarmRig rig;
    setup(rig, {dir_a});
    rig.farm.scan_lib_list(false, rig.client_cb);
    EXPECT_EQ(2u, rig.farm.use_plugin_set_info().use_fact_map().size());
  }
  fs::remove(dir_a + "/more.so");
  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_TRUE(log.contains("do_scan_lib_list(): Cache content looks invalid. Rescanning all plug-ins."));
  ASSERT_EQ(1u, rig.farm.use_plugin_set_info().use_fact_map().size());
  EXPECT_EQ(dir_a + "/gain.so", rig.farm.use_plugin_set_info().use_fact_map().begin()->first);
}

TEST_F(PluginFactoryFarmScan, ADuplicateIdentifierIsLoggedAndItsLibraryIsNotCached) {
  add_lib(KIV_LURN_SMEV_TEST_DUP_ID, dir_a + "/dup.so");
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(true, rig.client_cb);
  EXPECT_EQ(1, kiv::lurn::test::count_lines(
                   log, "Plug-in \"Kiv#TestGain\" appears at least twice in this factory. This is disgusting."));
  const auto &fact_map = rig.farm.use_plugin_set_info().use_fact_map();
  EXPECT_EQ(0u, fact_map.count(dir_a + "/dup.so"));
  EXPECT_EQ(1u, fact_map.count(dir_a + "/gain.so"));
  // Each distinct plug-in of the duplicating library was still created once.
  const std::vector<std::string> want = {"begin_lib dup.so", "begin_plugin Kiv#TestGain", "begin_plugin Kiv#TestGainView",
                                         "end_lib 2"};
  // The folder's listing order decides which library comes first.
  std::vector<std::string> got;
  bool in_dup = false;
  for (const auto &e : rig.scan_rec._events) {
    if (e.rfind("begin_lib", 0) == 0) {
      in_dup = (e == "begin_lib dup.so");
    }
    if (in_dup && (e.rfind("begin_lib", 0) == 0 || e.rfind("begin_plugin", 0) == 0 || e.rfind("end_lib", 0) == 0)) {
      got.push_back(e);
    }
  }
  EXPECT_EQ(want, got);
}

TEST_F(PluginFactoryFarmScan, OnlyAPluginBlacklistEntryOfTheLibrarysOwnDateReachesRefreshAndIsNeverCreated) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  set_mtime(dir_a + "/gain.so", T0);
  kiv::lurn::BlacklistMgr mgr;
  const auto date = kiv::lurn::PluginFactoryCacheCheck::make_date(file_ref(dir_a + "/gain.so"));
  auto older = date;
  older.add_time(0, 0, 0, 0, 0, -5.0);
  mgr.add_plug("Kiv#TestScripted", dir_a + "/gain.so", date);
  mgr.add_plug("Kiv#TestGain", dir_a + "/gain.so", older);
  ASSERT_EQ(0, mgr.save_blacklist(file_ref(cache)));

  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_STREQ("Kiv#TestScripted\n", lib.probe().refresh_blacklist);
  const auto begun = rig.scan_rec.with_prefix("begin_plugin");
  EXPECT_EQ((std::vector<std::string>{"begin_plugin Kiv#TestGain", "begin_plugin Kiv#TestGainView",
                                      "begin_plugin Kiv#TestScriptedView"}),
            begun);
  EXPECT_EQ(3, lib.probe().nbr_instantiate);
}

TEST_F(PluginFactoryFarmScan, LibrariesWithoutFactoryAreSkippedAndTheScanGoesOn) {
  add_lib(KIV_LURN_SMEV_TEST_NO_FACTORY, dir_a + "/a_nofact.so");
  std::ofstream(dir_a + "/b_junk.so") << "not a library";
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/c_gain.so");
  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(false, rig.client_cb);
  auto skipped = rig.scan_rec.with_prefix("skip_lib"); // in listing order
  std::sort(skipped.begin(), skipped.end());
  EXPECT_EQ((std::vector<std::string>{"skip_lib a_nofact.so", "skip_lib b_junk.so"}), skipped);
  const auto &fact_map = rig.farm.use_plugin_set_info().use_fact_map();
  ASSERT_EQ(1u, fact_map.size());
  EXPECT_EQ(dir_a + "/c_gain.so", fact_map.begin()->first);
  EXPECT_FALSE(fs::exists(cache + "/scan_task.txt"));
}

TEST_F(PluginFactoryFarmScan, CorruptCacheBlacklistAndTaskFilesMakeAFullScanThatWritesThemAnew) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  const std::string garbage(300, '\xfe');
  for (const char *name : {"dir_list.dat", "fact-00000.dat", "plug-00000.dat", "lib_blacklist.txt",
                           "plug_blacklist.txt", "scan_task.txt"}) {
    std::ofstream(cache + "/" + name, std::ios::binary) << garbage;
  }
  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_TRUE(log.contains("do_scan_lib_list(): Cache content looks invalid. Rescanning all plug-ins."));
  EXPECT_EQ(4, lib.probe().nbr_instantiate);
  EXPECT_EQ(1u, rig.farm.use_plugin_set_info().use_fact_map().size());
  EXPECT_FALSE(fs::exists(cache + "/scan_task.txt"));

  // What the scan saved reads back as a valid cache.
  lib.probe().nbr_instantiate = 0;
  FarmRig again;
  setup(again, {dir_a});
  kiv::test::LogCapture log2;
  again.farm.scan_lib_list(false, again.client_cb);
  EXPECT_FALSE(log2.contains("Cache content looks invalid"));
  EXPECT_EQ(0, lib.probe().nbr_instantiate);
}

TEST_F(PluginFactoryFarmScan, AMissingFolderIsSkippedAndTheOthersAreScanned) {
  add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  FarmRig rig;
  setup(rig, {dir_a, dir_b});
  fs::remove(dir_b);
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_TRUE(log.contains("scan_dir_info(): Cannot open directory \"" + dir_b + "\"."));
  EXPECT_EQ(1u, rig.farm.use_plugin_set_info().use_fact_map().size());
}

TEST_F(PluginFactoryFarmScan, AChangedCrcIsLoggedAndRescans) {
  const std::string path = dir_a + "/crc.so";
  install_lib(KIV_LURN_SMEV_TEST_CRC_A, path);
  set_mtime(path, T0);
  set_mtime(dir_a, T0);
  // The first scan maps the library in a child, so that this process can
  // map its next version at the same path.
  ASSERT_EQ(0, run_in_child([&] {
              FarmRig rig;
              setup(rig, {dir_a});
              rig.farm.scan_lib_list(false, rig.client_cb);
              return rig.farm.use_plugin_set_info().use_fact_map().size() == 1 ? 0 : 3;
            }));
  install_lib(KIV_LURN_SMEV_TEST_CRC_B, path);
  set_mtime(path, T0);
  set_mtime(dir_a, T0);
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_CRC_B, path);
  set_mtime(path, T0);
  set_mtime(dir_a, T0);

  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_FALSE(log.contains("Cache content looks invalid"));
  EXPECT_TRUE(log.contains("check_cached_data (): Different CRC (file: 0000B0B0, cache: 000A11CE): " + path));
  EXPECT_EQ(4, lib.probe().nbr_instantiate);
}

TEST_F(PluginFactoryFarmScan, ALibraryAbortingInInstantiateIsNamedByTheTaskFileAndItsPluginIsNeverCreatedAgain) {
  const std::string path = dir_a + "/abort.so";
  install_lib(KIV_LURN_SMEV_TEST_ABORT_INST, path);
  const int status = run_in_child([&] {
    FarmRig rig;
    setup(rig, {dir_a});
    rig.farm.scan_lib_list(false, rig.client_cb);
    return 0;
  });
  EXPECT_EQ(-SIGABRT, status);
  const std::string task = kiv::test::read_file(cache + "/scan_task.txt");
  EXPECT_NE(std::string::npos, task.find(path)) << task;
  EXPECT_NE(std::string::npos, task.find("Kiv#TestGain")) << task;

  // The very file the child scanned: the blacklist holds it at its date.
  _libs.push_back(std::make_unique<SmevTestLib>(path.c_str()));
  const auto &lib = *_libs.back();
  FarmRig rig;
  setup(rig, {dir_a});
  kiv::test::LogCapture log;
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_TRUE(log.contains("do_scan_lib_list(): Cache content looks invalid. Rescanning all plug-ins."));
  EXPECT_STREQ("Kiv#TestGain\n", lib.probe().refresh_blacklist);
  EXPECT_EQ(3, lib.probe().nbr_instantiate);
  EXPECT_FALSE(fs::exists(cache + "/scan_task.txt"));
  EXPECT_EQ(1u, rig.farm.use_plugin_set_info().use_fact_map().count(path));
}

TEST_F(PluginFactoryFarmScan, ALibraryOnTheLibraryBlacklistIsNeitherLoadedNorCached) {
  const auto &lib = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  kiv::lurn::BlacklistMgr mgr;
  mgr.add_lib(dir_a + "/gain.so", kiv::lurn::PluginFactoryCacheCheck::make_date(file_ref(dir_a + "/gain.so")));
  ASSERT_EQ(0, mgr.save_blacklist(file_ref(cache)));
  FarmRig rig;
  setup(rig, {dir_a});
  rig.farm.scan_lib_list(true, rig.client_cb);
  EXPECT_EQ(0, lib.probe().nbr_factory_created);
  EXPECT_EQ(0, lib.probe().nbr_refresh);
  EXPECT_TRUE(rig.farm.use_plugin_set_info().use_fact_map().empty());
  EXPECT_EQ((std::vector<std::string>{"skip_lib gain.so"}), rig.scan_rec.with_prefix("skip_lib"));
  EXPECT_EQ("", lib_of_dsp(rig, "Kiv#TestGain"));
}

// Drives a gain DSP made through the farm: one pin of two channels each way
// at 48 kHz, then three blocks of constant input with a -6 dB event first.
// The last output sample over the last input sample.
float run_gain(kiv::lurn::SmevPluginDsp &dsp) {
  using kiv::smev::PluginDsp;
  // "Not implemented" counts as done.
  EXPECT_EQ(0, kiv::pibase::Tools::not_imp_success(dsp.init()));
  EXPECT_EQ(0, dsp.set_sample_freq(48000.0));
  int chn_in[1] = {2};
  int chn_out[1] = {2};
  PluginDsp::AudioConf conf{};
  conf.port[0] = {1, 1, chn_in};
  conf.port[1] = {1, 1, chn_out};
  int nbr_data_in = 0;
  int nbr_data_out = 0;
  PluginDsp::PinConfNego nego = PluginDsp::PinConfNego_UNACCEPTABLE;
  EXPECT_EQ(0, dsp.negotiate_pin_conf(conf, nbr_data_in, nbr_data_out, nego));
  EXPECT_EQ(0, dsp.set_pin_conf(conf, nbr_data_in, nbr_data_out));
  EXPECT_EQ(0, dsp.activate());
  double val = -1;
  EXPECT_EQ(0, dsp.conv_param_from_str(kiv::smev::ParamScope_GLOBAL, 0, "-6 dB", val));

  constexpr int NBR_SPL = 256;
  std::vector<float> in0(NBR_SPL, 0.5f), in1(NBR_SPL, 0.5f), out0(NBR_SPL, 0.f), out1(NBR_SPL, 0.f);
  float *in_arr[2] = {in0.data(), in1.data()};
  float *out_arr[2] = {out0.data(), out1.data()};
  PluginDsp::Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = 0;
  evt.data.param.loc = {kiv::smev::ParamScope_GLOBAL, 0, 0};
  evt.data.param.val_start = val;
  evt.data.param.val_end = val;
  const PluginDsp::Event *evt_ptr_arr[1] = {&evt};
  for (int blk = 0; blk < 3; ++blk) {
    PluginDsp::PinData pin_in{in_arr, PluginDsp::BufferActivity_NORMAL};
    PluginDsp::PinData pin_out{out_arr, PluginDsp::BufferActivity_NORMAL};
    PluginDsp::ProcessInfo info{};
    info.port[0].pin_ptr = &pin_in;
    info.port[1].pin_ptr = &pin_out;
    info.evt_list.evt_ptr_arr = evt_ptr_arr;
    info.evt_list.nbr_evt = (blk == 0) ? 1 : 0;
    EXPECT_EQ(0, dsp.process(info, NBR_SPL));
  }
  EXPECT_EQ(0, kiv::pibase::Tools::not_imp_success(dsp.deactivate()));
  return out1[NBR_SPL - 1] / in1[NBR_SPL - 1];
}

TEST_F(PluginFactoryFarmScan, EndToEndScanMakeProcessEditAndTearDown) {
  const auto &lib_a = add_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  const auto &lib_b = add_lib(KIV_LURN_SMEV_TEST_CRC_A, dir_b + "/other.so");
  {
    FarmRig rig;
    setup(rig, {dir_a, dir_b});
    rig.farm.scan_lib_list(false, rig.client_cb);
    const auto &fact_map = rig.farm.use_plugin_set_info().use_fact_map();
    ASSERT_EQ(2u, fact_map.size());
    for (const auto &entry : fact_map) {
      for (const auto &id : ALL_IDS) {
        EXPECT_EQ(1u, entry.second.use_plug_map().count(id)) << entry.first << " " << id;
      }
    }
    for (const auto &id : ALL_IDS) {
      std::string found = "untouched";
      const auto type = (id.find("View") != std::string::npos) ? PluginFactory::PluginType_CONTROLLER
                                                                : PluginFactory::PluginType_DSP;
      EXPECT_EQ(0, rig.farm.test_plugin_id(type, found, id)) << id;
      EXPECT_EQ("untouched", found);
    }

    // The folder listed last offers the gain: other.so serves it.
    for (const auto *lib : {&lib_a, &lib_b}) {
      std::memset(lib->probe().cmd_arr, 0, sizeof(lib->probe().cmd_arr));
      lib->probe().nbr_cmd = 0;
      lib->probe().nbr_plugin_destroyed = 0;
      lib->probe().nbr_factory_destroyed = 0;
    }
    kiv::lurn::test::InstanceCbRecorder dsp_cb;
    kiv::lurn::test::ViewCbRecorder view_cb;
    kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp_sptr;
    std::string id = "Kiv#TestGain";
    ASSERT_EQ(0, rig.farm.instantiate_dsp(dsp_sptr, id, dsp_cb));
    EXPECT_EQ(dir_b + "/other.so", dsp_sptr->get_lib_file_ref().to_utf8_path());
    EXPECT_EQ(0, lib_b.probe().last_inst_flags);
    EXPECT_NEAR(std::pow(10.0, -6.0 / 20), run_gain(*dsp_sptr), 1e-4);

    kiv::mem::SharedPtr<kiv::lurn::SmevPluginViewCtrl> vc_sptr;
    ASSERT_EQ(0, rig.farm.instantiate_viewctrl(vc_sptr, dsp_sptr.get(), "Kiv#TestGainView", view_cb));
    EXPECT_EQ(1, lib_b.count_cmd(kiv::smev::PluginViewCtrl::CmdPlug::CONNECT));

    vc_sptr.destroy();
    EXPECT_EQ(1, lib_b.count_cmd(kiv::smev::Component::CmdComp::DESTROY));
    dsp_sptr.destroy();
    EXPECT_EQ(2, lib_b.probe().nbr_plugin_destroyed); // the view and the gain
  }
  // The farm gone, the factories went with it.
  EXPECT_EQ(1, lib_b.probe().nbr_factory_destroyed);

  // A second farm on the same folders creates nothing to scan them.
  lib_a.probe().nbr_instantiate = 0;
  lib_b.probe().nbr_instantiate = 0;
  FarmRig rig;
  setup(rig, {dir_a, dir_b});
  rig.farm.scan_lib_list(false, rig.client_cb);
  EXPECT_EQ(0, nbr_instantiate());
  EXPECT_EQ(2u, rig.farm.use_plugin_set_info().use_fact_map().size());
}

// In a child process, where nothing else holds the library mapped.
TEST_F(PluginFactoryFarmScan, AfterTeardownTheLibraryIsUnmapped) {
  install_lib(KIV_LURN_SMEV_TEST_DEFAULT, dir_a + "/gain.so");
  const std::string path = dir_a + "/gain.so";
  const auto is_mapped = [&path] { return kiv::test::read_file("/proc/self/maps").find(path) != std::string::npos; };
  const int status = run_in_child([&] {
    FarmRig rig;
    setup(rig, {dir_a});
    rig.farm.scan_lib_list(false, rig.client_cb);
    kiv::lurn::test::InstanceCbRecorder dsp_cb;
    kiv::lurn::test::ViewCbRecorder view_cb;
    kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp_sptr;
    std::string id = "Kiv#TestGain";
    if (rig.farm.instantiate_dsp(dsp_sptr, id, dsp_cb) != 0) {
      return 10;
    }
    kiv::mem::SharedPtr<kiv::lurn::SmevPluginViewCtrl> vc_sptr;
    if (rig.farm.instantiate_viewctrl(vc_sptr, dsp_sptr.get(), "Kiv#TestGainView", view_cb) != 0) {
      return 11;
    }
    kiv::sys::DynLibLoader::use_instance().unload_unused_dll();
    if (!is_mapped()) {
      return 12; // held by its instances
    }
    vc_sptr.destroy();
    dsp_sptr.destroy();
    kiv::sys::DynLibLoader::use_instance().unload_unused_dll();
    return is_mapped() ? 13 : 0;
  });
  EXPECT_EQ(0, status);
}

} // namespace
