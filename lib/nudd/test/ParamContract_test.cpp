#include "nudd/NormalizedParamInterface.h"
#include "nudd/ParamNamed.h"
#include "nudd/ParamReserved.h"

#include <gtest/gtest.h>

#include "basic/Fnc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Percent: natural 0..100, printed "%g", parsed "%lf".
class ParamPercent : public nudd::NormalizedParamInterface {
public:
  int set_calls = 0;

  void get_name(char *txt, long max_len) const override { basic::strncpy_0(txt, "Mix", max_len); }
  void get_unit(char *txt, long max_len) const override { basic::strncpy_0(txt, "%", max_len); }
  double denormalize_val(float norm) const override { return norm * 100.0; }
  float normalize_val(double val) const override { return static_cast<float>(val / 100.0); }

protected:
  void do_set_val() override { ++set_calls; }
  void do_print_val(char *txt, long max_len, double val) const override {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", val);
    basic::strncpy_0(txt, buf, max_len);
  }
  double do_scan_val(const char *txt, bool *ok_ptr) const override {
    double v = 0;
    if (std::sscanf(txt, "%lf", &v) == 1) {
      *ok_ptr = true;
    }
    return v;
  }
};

class Counter : public nudd::NotifiedInterface {
public:
  int count = 0;
  nudd::NotifierInterface *last = nullptr;
  void notify(nudd::NotifierInterface &source) override {
    ++count;
    last = &source;
  }
};

TEST(ParamContract, ANewParameterIsZeroWithPriorityMinusOne) {
  ParamPercent p;
  EXPECT_EQ(0.0, p.get_val());
  EXPECT_EQ(0.0f, p.get_norm_val());
  EXPECT_EQ(0.0f, p.get_mod(-1));
  EXPECT_EQ(-1, p.get_automation_priority());
  EXPECT_FALSE(p.can_notify());
}

TEST(ParamContract, InitDoesNotNotifyAndSetValAlwaysDoes) {
  ParamPercent p;
  Counter c;
  p.set_notification(&c);
  p.init(50.0, 3);
  EXPECT_EQ(0, c.count);
  EXPECT_EQ(0, p.set_calls);
  EXPECT_FLOAT_EQ(0.5f, p.get_norm_val());
  EXPECT_FLOAT_EQ(0.5f, p.get_init_norm_val());
  EXPECT_EQ(3, p.get_automation_priority());
  p.set_val(50.0);
  EXPECT_EQ(1, c.count);
  EXPECT_EQ(&p, c.last);
  EXPECT_EQ(1, p.set_calls);
}

TEST(ParamContract, SetModNotifiesEvenWhenUnchanged) {
  ParamPercent p;
  Counter c;
  p.set_notification(&c);
  p.set_mod(0.0f);
  p.set_mod(0.0f);
  EXPECT_EQ(2, c.count);
  p.set_mod(0.25f);
  EXPECT_FLOAT_EQ(0.25f, p.get_mod(-1));
  EXPECT_EQ(0.0, p.get_mod_val(-1));
}

TEST(ParamContract, SettersStoreOutOfRangeValuesAsGiven) {
  ParamPercent p;
  p.set_norm_val(1.5f);
  EXPECT_FLOAT_EQ(1.5f, p.get_norm_val());
  EXPECT_DOUBLE_EQ(150.0, p.get_val());
  p.set_val(-20.0);
  EXPECT_FLOAT_EQ(-0.2f, p.get_norm_val());
}

TEST(ParamContract, SetNotificationNullRemovesTheTarget) {
  ParamPercent p;
  Counter c;
  p.set_notification(&c);
  p.set_notification(nullptr);
  p.set_val(1.0);
  EXPECT_EQ(0, c.count);
}

TEST(ParamContract, ScanNormValLeavesTheParameterAlone) {
  ParamPercent p;
  p.init(20.0, 0);
  bool ok = true;
  EXPECT_FLOAT_EQ(0.2f, p.scan_norm_val("no number", &ok));
  EXPECT_FALSE(ok);
  EXPECT_FLOAT_EQ(0.75f, p.scan_norm_val("75", &ok));
  EXPECT_TRUE(ok);
  EXPECT_FLOAT_EQ(0.2f, p.get_norm_val());
}

TEST(ParamContract, PrintsCurrentAndGivenValuesWithinTheBuffer) {
  ParamPercent p;
  p.init(12.5, 0);
  char buf[4];
  p.print_cur_val(buf, sizeof(buf));
  EXPECT_STREQ("12.", buf);
  char big[16];
  p.print_val(big, sizeof(big), 0.5f);
  EXPECT_STREQ("50", big);
  EXPECT_DOUBLE_EQ(25.0, p.conv_norm_to_denorm(0.25f));
  EXPECT_FLOAT_EQ(0.25f, p.conv_denorm_to_norm(25.0));
}

TEST(ParamContract, SanitizeRefusesNanAndClamps) {
  float v = 1.7f;
  EXPECT_TRUE(nudd::NormalizedParamInterface::sanitize_norm_val(v));
  EXPECT_EQ(1.0f, v);
  v = -0.1f;
  EXPECT_TRUE(nudd::NormalizedParamInterface::sanitize_norm_val(v));
  EXPECT_EQ(0.0f, v);
  v = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(nudd::NormalizedParamInterface::sanitize_norm_val(v));
}

class ParamLfoWf : public nudd::ParamNamed {
public:
  std::string prefix;
  void get_unit(char *txt, long max_len) const override { basic::strncpy_0(txt, "", max_len); }
  double denormalize_val(float norm) const override { return norm; }
  float normalize_val(double val) const override { return static_cast<float>(val); }

protected:
  void do_get_name_prefix(char *txt, long max_len) const override { basic::strncpy_0(txt, prefix.c_str(), max_len); }
  void do_get_name(char *txt, long max_len) const override { basic::strncpy_0(txt, " LFO WF", max_len); }
  void do_print_val(char *txt, long max_len, double) const override { basic::strncpy_0(txt, "", max_len); }
  double do_scan_val(const char *, bool *) const override { return 0; }
};

TEST(ParamContract, ParamNamedComposesPrefixNameAndSuffix) {
  ParamLfoWf p;
  p.init(0.0, 0, "Cutoff");
  char big[32];
  p.get_name(big, sizeof(big));
  EXPECT_STREQ("Cutoff LFO WF", big);

  char small[8];
  std::memset(small, 'x', sizeof(small));
  p.get_name(small, sizeof(small));
  EXPECT_STREQ("Cutoff ", small);
}

TEST(ParamContract, ABufferFilledByThePrefixGetsNoName) {
  ParamLfoWf p;
  p.init(0.0, 0, "Cutoff");
  p.prefix = "Osc1 ";
  char buf[6];
  p.get_name(buf, sizeof(buf));
  EXPECT_STREQ("Osc1 ", buf);
}

TEST(ParamContract, ParamReservedIsANamedPlaceholder) {
  nudd::ParamReserved p;
  char buf[16];
  p.get_name(buf, sizeof(buf));
  EXPECT_STREQ("Reserved", buf);
  p.get_unit(buf, sizeof(buf));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(-1, p.get_automation_priority());

  struct Case {
    const char *txt;
    bool ok;
    float norm;
  };
  const Case cases[] = {{"0.25", true, 0.25f}, {"7", true, 1.0f}, {"-3", true, 0.0f}, {"abc", false, 0.0f}};
  for (const Case &c : cases) {
    bool ok = false;
    const float v = p.scan_norm_val(c.txt, &ok);
    EXPECT_EQ(c.ok, ok) << c.txt;
    EXPECT_FLOAT_EQ(c.norm, v) << c.txt;
  }
  p.set_norm_val(0.5f);
  p.print_cur_val(buf, sizeof(buf));
  EXPECT_STREQ("0.5000", buf);
}

} // namespace
