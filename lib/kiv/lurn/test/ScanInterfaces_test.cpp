#include "kiv/lurn/BlacklistMgrInterface.h"
#include "kiv/lurn/PiFactFarmScanCbInterface.h"
#include "kiv/lurn/PluginFactoryFarmInterface.h"
#include "kiv/sys/FileRefFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::util::Date;

// Records which slot each call reached.
class BlacklistSpy : public kiv::lurn::BlacklistMgrInterface {
public:
  std::vector<std::string> _calls;
  LibInfoList _libs;
  PlugInfoList _plugs;

protected:
  void do_clear() override { _calls.push_back("clear"); }
  void do_add_libs_from_blacklist_file(const kiv::sys::FileRef &) override { _calls.push_back("libs_file"); }
  void do_add_plugs_from_blacklist_file(const kiv::sys::FileRef &) override { _calls.push_back("plugs_file"); }
  void do_add_from_task_file(const kiv::sys::FileRef &) override { _calls.push_back("task_file"); }
  void do_add_lib(const std::string &p, const Date &) override { _calls.push_back("add_lib " + p); }
  void do_add_plug(const std::string &id, const std::string &p, const Date &) override {
    _calls.push_back("add_plug " + id + " " + p);
  }
  bool do_is_blacklisted(const std::string &id) const override {
    const_cast<BlacklistSpy *>(this)->_calls.push_back("is_bl id " + id);
    return true;
  }
  bool do_is_blacklisted(const std::string &id, const std::string &p, const Date &) const override {
    const_cast<BlacklistSpy *>(this)->_calls.push_back("is_bl id lib " + id + " " + p);
    return false;
  }
  bool do_is_blacklisted(const std::string &p, const Date &) const override {
    const_cast<BlacklistSpy *>(this)->_calls.push_back("is_bl lib " + p);
    return true;
  }
  const LibInfoList &do_use_blacklist_lib() const override { return _libs; }
  const PlugInfoList &do_use_blacklist_plug() const override { return _plugs; }
  int do_save_blacklist(const kiv::sys::FileRef &) override {
    _calls.push_back("save");
    return -7;
  }
};

class FarmSpy : public kiv::lurn::PluginFactoryFarmInterface {
public:
  std::vector<std::string> _calls;
  BlacklistSpy _bl;
  kiv::lurn::SmevPluginSetInfo _info;

protected:
  void do_set_cache_path(const kiv::mem::SharedPtr<kiv::sys::FileRef> &) override { _calls.push_back("cache"); }
  void do_set_lib_list(const FileRefList &l) override { _calls.push_back("set_libs " + std::to_string(l.size())); }
  void do_get_lib_list(FileRefList &) const override { const_cast<FarmSpy *>(this)->_calls.push_back("get_libs"); }
  void do_scan_lib_list(bool f, kiv::lurn::ComponentCbInterface &) override {
    _calls.push_back(std::string("scan ") + (f ? "force" : "lazy"));
  }
  bool do_check_rescan_needed() override {
    _calls.push_back("rescan?");
    return true;
  }
  const kiv::lurn::SmevPluginSetInfo &do_use_plugin_set_info() const override { return _info; }
  int do_test_plugin_id(kiv::smev::PluginFactory::PluginType t, std::string &found, const std::string &id) override {
    found = id + "!";
    _calls.push_back("test_id " + std::to_string(int(t)));
    return 3;
  }
  void do_set_scan_callback(kiv::lurn::PiFactFarmScanCbInterface *p) override {
    _calls.push_back(p == nullptr ? "scan_cb null" : "scan_cb");
  }
  const kiv::lurn::BlacklistMgrInterface &do_use_blacklist_mgr() const override { return _bl; }
  kiv::lurn::BlacklistMgrInterface &do_use_blacklist_mgr() override {
    _calls.push_back("bl");
    return _bl;
  }
};

class ScanCbSpy : public kiv::lurn::PiFactFarmScanCbInterface {
public:
  std::vector<std::string> _calls;

protected:
  void do_begin_candidate_search() override { _calls.push_back("bcs"); }
  void do_end_candidate_search(long n) override { _calls.push_back("ecs " + std::to_string(n)); }
  void do_begin_scan() override { _calls.push_back("bs"); }
  void do_end_scan() override { _calls.push_back("es"); }
  void do_skip_lib(const kiv::sys::FileRef &) override { _calls.push_back("skip"); }
  void do_begin_lib(const kiv::sys::FileRef &) override { _calls.push_back("bl"); }
  void do_end_lib(int n) override { _calls.push_back("el " + std::to_string(n)); }
  void do_begin_plugin(const std::string &id) override { _calls.push_back("bp " + id); }
  void do_end_plugin(bool ok) override { _calls.push_back(ok ? "ep ok" : "ep fail"); }
  void do_refresh(const std::string &id, float t) override { _calls.push_back("r " + id + std::to_string(int(t))); }
  void do_validate(const std::string &id, float p) override {
    _calls.push_back("v " + id + std::to_string(int(p * 4)));
  }
};

class NoCb : public kiv::lurn::ComponentCbInterface {
protected:
  int do_describe(std::uint8_t *, int &) override { return -1; }
  int do_get_vendor_specific_data(void *&) override { return -1; }
  int do_get_call_context(void *, long, long) override { return -1; }
};

TEST(ScanInterfaces, EachBlacklistWrapperReachesItsOwnSlot) {
  BlacklistSpy spy;
  const auto dir = kiv::sys::FileRefFactory::get_temporary();
  const Date d;
  spy.clear();
  spy.add_libs_from_blacklist_file(*dir);
  spy.add_plugs_from_blacklist_file(*dir);
  spy.add_from_task_file(*dir);
  spy.add_lib("L", d);
  spy.add_plug("P", "L", d);
  const kiv::lurn::BlacklistMgrInterface &c = spy;
  EXPECT_TRUE(c.is_blacklisted(std::string("P")));
  EXPECT_FALSE(c.is_blacklisted("P", "L", d));
  EXPECT_TRUE(c.is_blacklisted(std::string("L"), d));
  EXPECT_EQ(&c.use_blacklist_lib(), &spy._libs);
  EXPECT_EQ(&c.use_blacklist_plug(), &spy._plugs);
  EXPECT_EQ(spy.save_blacklist(*dir), -7);
  EXPECT_EQ(spy._calls, (std::vector<std::string>{"clear", "libs_file", "plugs_file", "task_file", "add_lib L",
                                                  "add_plug P L", "is_bl id P", "is_bl id lib P L", "is_bl lib L",
                                                  "save"}));
}

TEST(ScanInterfaces, EachFarmWrapperReachesItsOwnSlot) {
  FarmSpy farm;
  NoCb cb;
  ScanCbSpy scan_cb;
  kiv::lurn::PluginFactoryFarmInterface::FileRefList libs{*kiv::sys::FileRefFactory::get_temporary()};
  farm.set_cache_path(kiv::sys::FileRefFactory::get_temporary());
  farm.set_lib_list(libs);
  farm.get_lib_list(libs);
  farm.scan_lib_list(true, cb);
  EXPECT_TRUE(farm.check_rescan_needed());
  EXPECT_EQ(&std::as_const(farm).use_plugin_set_info(), &farm._info);
  std::string found;
  EXPECT_EQ(farm.test_plugin_id(kiv::smev::PluginFactory::PluginType_CONTROLLER, found, "x"), 3);
  EXPECT_EQ(found, "x!");
  farm.set_scan_callback(&scan_cb);
  farm.set_scan_callback(nullptr);
  EXPECT_EQ(&farm.use_blacklist_mgr(), &farm._bl);
  EXPECT_EQ(&std::as_const(farm).use_blacklist_mgr(), &farm._bl);
  EXPECT_EQ(farm._calls, (std::vector<std::string>{"cache", "set_libs 1", "get_libs", "scan force", "rescan?",
                                                   "test_id 1", "scan_cb", "scan_cb null", "bl"}));
}

TEST(ScanInterfaces, EachScanProgressWrapperReachesItsOwnSlot) {
  ScanCbSpy cb;
  const auto lib = kiv::sys::FileRefFactory::get_temporary();
  cb.begin_candidate_search();
  cb.end_candidate_search(12);
  cb.begin_scan();
  cb.skip_lib(*lib);
  cb.begin_lib(*lib);
  cb.begin_plugin("P");
  cb.validate("P", 0.5f);
  cb.refresh("S", 3.0f);
  cb.end_plugin(false);
  cb.end_lib(4);
  cb.end_scan();
  EXPECT_EQ(cb._calls, (std::vector<std::string>{"bcs", "ecs 12", "bs", "skip", "bl", "bp P", "v P2", "r S3",
                                                 "ep fail", "el 4", "es"}));
}

} // namespace
