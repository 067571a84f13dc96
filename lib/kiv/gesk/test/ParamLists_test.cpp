#include "kiv/gesk/DescParamList.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamHelperGet.h"
#include "kiv/gesk/ParamTplInt.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplVol.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/smev/Err.h"
#include "kiv/util/NotificationFlag.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using kiv::gesk::ParamDescInterface;
using kiv::mem::SharedPtr;

// Counts the notifications it gets.
class CountingObserver : public kiv::util::ObserverInterface {
public:
  int _count = 0;

protected:
  void do_update(kiv::util::ObservableInterface & /*subject*/) override { ++_count; }
};

SharedPtr<ParamDescInterface> make_lin(double lo, double hi) {
  return SharedPtr<ParamDescInterface>(new kiv::gesk::ParamTplLin(lo, hi, "Lin %1%", "u", 0, "%1%"));
}

TEST(ParamDescList, HoleKeepsTheListIncompleteUntilFilled) {
  kiv::gesk::ParamDescList list;
  list.add_param(0, make_lin(0, 1));
  list.add_param(2, make_lin(0, 2));
  EXPECT_EQ(3, list.get_nbr_param());
  EXPECT_FALSE(list.is_ok());
  EXPECT_FALSE(list.is_param_set(1));
  EXPECT_TRUE(list.is_param_set(2));
  double nat = -1;
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.conv_param_norm_to_nat(1, 0.5, nat));
  kiv::gesk::DescParamList desc;
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.copy_to_desc(desc, kiv::smev::ParamScope_GLOBAL));
  EXPECT_EQ(0, desc.get_nbr_param(kiv::smev::ParamScope_GLOBAL));
  list.add_param(1, make_lin(0, 4));
  EXPECT_TRUE(list.is_ok());
  EXPECT_EQ(0, list.conv_param_norm_to_nat(1, 0.5, nat));
  EXPECT_EQ(2, nat);
  list.add_param(1, make_lin(0, 8));
  EXPECT_TRUE(list.is_ok());
  list.clear();
  EXPECT_EQ(0, list.get_nbr_param());
  EXPECT_TRUE(list.is_ok());
}

TEST(ParamDescList, IndexOutOfRangeIsRefused) {
  kiv::gesk::ParamDescList list;
  list.add_param(0, make_lin(0, 1));
  for (const int index : {-1, 1}) {
    kiv::test::LogCapture cap;
    char txt[16] = "garbage";
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.conv_param_to_str(index, 0.5, txt, 15));
    EXPECT_STREQ("", txt);
    const std::string line = "conv_param_to_str(): index out of range (" + std::to_string(index) + ", nbr param = 1)";
    EXPECT_TRUE(cap.contains(line)) << line;
    double val = -1;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.conv_param_from_str(index, "0.5", val));
    EXPECT_EQ(0, val);
    double out = -1;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.conv_param_nat_to_norm(index, 0.5, out));
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, list.conv_param_norm_to_nat(index, 0.5, out));
    EXPECT_EQ(-1, out);
  }
  char txt[16];
  EXPECT_EQ(0, list.conv_param_to_str(0, 0.5, txt, 15));
  EXPECT_STREQ("0.5", txt);
  double val = 0;
  EXPECT_EQ(0, list.conv_param_from_str(0, "0.25", val));
  EXPECT_EQ(0.25, val);
}

TEST(ParamDescList, CopiesPropertiesIntoTheDescription) {
  kiv::gesk::ParamDescList list;
  list.add_param(0, SharedPtr<ParamDescInterface>(new kiv::gesk::ParamTplVol("V\nVol\nVolume", 10, 4, 0, "%1%")));
  list.add_param(1, SharedPtr<ParamDescInterface>(new kiv::gesk::ParamTplInt(1, 12, "Months", "m", 0, "%1%")));
  kiv::gesk::DescParamList desc;
  desc.set_nbr_param(kiv::smev::ParamScope_AUDIO_IN, 5);
  ASSERT_EQ(0, list.copy_to_desc(desc, kiv::smev::ParamScope_AUDIO_IN));
  ASSERT_EQ(2, desc.get_nbr_param(kiv::smev::ParamScope_AUDIO_IN));
  EXPECT_EQ(0, desc.get_nbr_param(kiv::smev::ParamScope_GLOBAL));
  const kiv::gesk::DescParam &vol = desc.use_param(kiv::smev::ParamScope_AUDIO_IN, 0);
  EXPECT_EQ("V\nVol\nVolume", vol.get_name());
  EXPECT_EQ("dB", vol.get_unit());
  EXPECT_EQ(0, vol.get_range_min());
  EXPECT_EQ(10, vol.get_range_max());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamPublicVal_NORMALISED, vol.get_public_range());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamType_LIN_VOLUME, vol.get_type_data());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamPredef_VOLUME, vol.get_type_use());
  const kiv::gesk::DescParam &months = desc.use_param(kiv::smev::ParamScope_AUDIO_IN, 1);
  EXPECT_EQ("Months", months.get_name());
  EXPECT_EQ("m", months.get_unit());
  EXPECT_EQ(1, months.get_range_min());
  EXPECT_EQ(12, months.get_range_max());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamRange_DISCRETE, months.get_domain_val());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamRange_DISCRETE, months.get_domain_time());
  EXPECT_EQ(kiv::smev::PluginDsp::ParamPublicVal_NATURAL, months.get_public_range());
}

TEST(ParamValMgr, RampsMoveBySkippedSamples) {
  kiv::gesk::ParamValMgr mgr;
  mgr.start_ramp(0, 1, 4);
  EXPECT_FALSE(mgr.is_constant());
  EXPECT_EQ(1, mgr.get_target_val());
  mgr.skip(1);
  EXPECT_DOUBLE_EQ(0.25, mgr.get_val());
  mgr.skip(2);
  EXPECT_DOUBLE_EQ(0.75, mgr.get_val());
  mgr.skip(5);
  EXPECT_EQ(1.0, mgr.get_val());
  EXPECT_TRUE(mgr.is_constant());

  mgr.start_ramp(0.3, 0.3, 8);
  EXPECT_TRUE(mgr.is_constant());
  EXPECT_EQ(0.3, mgr.get_val());

  mgr.start_ramp(0, 1, 0);
  EXPECT_TRUE(mgr.is_constant());
  EXPECT_EQ(1, mgr.get_val());

  mgr.start_ramp(0, 0.5, 10);
  mgr.skip(3);
  mgr.clear_buffers();
  EXPECT_EQ(0.5, mgr.get_val());
  EXPECT_TRUE(mgr.is_constant());
}

TEST(ParamValMgr, NotifiesOnSetAndRampOnly) {
  kiv::gesk::ParamValList list;
  list.add_param(0, 0.5);
  CountingObserver obs;
  kiv::gesk::ParamValMgr &mgr = list.use_param(0);
  mgr.add_observer(obs);
  mgr.set_val(0.25);
  EXPECT_EQ(1, obs._count);
  mgr.skip(10);
  mgr.clear_buffers();
  list.clear_buffers();
  EXPECT_EQ(1, obs._count);
  mgr.start_ramp(0, 1, 16);
  EXPECT_EQ(2, obs._count);
  mgr.skip(4);
  EXPECT_EQ(2, obs._count);

  // A second observer replaces the first; removing another one changes nothing.
  CountingObserver other;
  mgr.add_observer(other);
  mgr.remove_observer(obs);
  mgr.set_val(1);
  EXPECT_EQ(2, obs._count);
  EXPECT_EQ(1, other._count);
  mgr.remove_observer(other);
  mgr.set_val(0);
  EXPECT_EQ(1, other._count);
}

TEST(ParamValList, HolesAndValues) {
  kiv::gesk::ParamValList list;
  list.add_param(1, 0.75);
  EXPECT_EQ(2, list.get_nbr_param());
  EXPECT_FALSE(list.is_ok());
  EXPECT_FALSE(list.is_param_set(0));
  EXPECT_EQ(0.75, list.use_param(1).get_val());
  EXPECT_TRUE(list.use_param(1).is_constant());
  list.add_param(0, 0.1);
  EXPECT_TRUE(list.is_ok());
  list.clear();
  EXPECT_EQ(0, list.get_nbr_param());
}

TEST(ParamAdder, FillsBothListsAndRegistersObservers) {
  kiv::gesk::ParamDescList desc_list;
  kiv::gesk::ParamValList val_list;
  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(desc_list);
  adder.set_val_list(val_list);
  SharedPtr<ParamDescInterface> vol(new kiv::gesk::ParamTplVol("Vol", 10, 4, 0, "%1%"));
  double def_norm = 0;
  vol->conv_nat_to_norm(1.0, def_norm);
  adder.add_param(vol, 0, def_norm);
  adder.add_param(make_lin(-1, 1), 1, 0);
  ASSERT_EQ(2, val_list.get_nbr_param());
  EXPECT_EQ(def_norm, val_list.use_param(0).get_val());
  EXPECT_TRUE(val_list.use_param(0).check_val(10));
  EXPECT_FALSE(val_list.use_param(0).check_val(10.5));
  EXPECT_FALSE(val_list.use_param(1).check_val(-1.5));
  EXPECT_NEAR(1.0, kiv::gesk::ParamHelperGet::get_nat_from_pub_norm(val_list, desc_list, 0), 1e-12);

  kiv::util::NotificationFlag flag;
  adder.set_obs(*vol, flag, 7);
  EXPECT_EQ(7, val_list.use_param(0).get_id());
  val_list.use_param(0).set_val(0.5);
  EXPECT_TRUE(flag.get_state());
  flag.reset();
  EXPECT_FALSE(flag.get_state());

  CountingObserver obs;
  adder.set_obs(1, obs, 3);
  val_list.use_param(1).set_val(0.5);
  EXPECT_EQ(1, obs._count);

  const kiv::gesk::ParamTplLin stranger(0, 1, "X", "", 0, "%1%");
  try {
    adder.set_obs(stranger, obs, 1);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ("kiv::gesk::ParamAdder::set_obs(): parameter not found.", e.what());
  }
  EXPECT_THROW(adder.set_obs(5, obs, 1), std::runtime_error);
}

} // namespace
