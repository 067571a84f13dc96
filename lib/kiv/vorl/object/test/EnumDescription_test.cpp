#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"
#include "kiv/vorl/object/Err.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::vorl::EnumDescManager;
using kiv::vorl::EnumDescription;
using kiv::vorl::EnumDescriptionMaster;

enum Shade { Shade_LIGHT = 0, Shade_DARK = 1, Shade_NONE = 2 };
enum Side { Side_LEFT = 3, Side_RIGHT = 5 };

void fill_shade() {
  static bool filled = false;
  if (filled) {
    return;
  }
  filled = true;
  EnumDescription<Shade> &desc = EnumDescription<Shade>::use();
  desc.set_name("kiv.test.Shade");
  desc.push_enum_desc(Shade_LIGHT, "Shade_LIGHT");
  desc.push_enum_desc(Shade_DARK, "Shade_DARK");
  desc.push_enum_desc(Shade_NONE, "Shade_NONE");
}

TEST(EnumDescription, PushedValuesGiveRangeAndEntriesInOrder) {
  fill_shade();
  const EnumDescriptionMaster &desc = EnumDescription<Shade>::use();
  EXPECT_STREQ(desc.get_name(), "kiv.test.Shade");
  EXPECT_EQ(desc.get_min(), 0);
  EXPECT_EQ(desc.get_nbr_total(), 3);
  ASSERT_EQ(desc.get_enum_info_arr().size(), 3u);
  EXPECT_EQ(desc.get_enum_info_arr()[1]._value, 1);
  EXPECT_STREQ(desc.get_enum_info_arr()[1]._name_0, "Shade_DARK");
  EXPECT_EQ(&EnumDescription<Shade>::use(), &desc);
}

TEST(EnumDescription, NamesAndValuesLookUpExactlyOrGiveBadValue) {
  fill_shade();
  const EnumDescriptionMaster &desc = EnumDescription<Shade>::use();
  struct Case {
    const char *name;
    int rc;
    int64_t value;
  };
  const Case cases[] = {
      {"Shade_DARK", 0, 1},
      {"Shade_NONE", 0, 2},
      {"shade_dark", kiv::vorl::Err_VM_BAD_VALUE, -1},  // case matters
      {"Shade_DAR", kiv::vorl::Err_VM_BAD_VALUE, -1},   // a prefix is not a name
      {"Shade_DARKER", kiv::vorl::Err_VM_BAD_VALUE, -1},
      {"", kiv::vorl::Err_VM_BAD_VALUE, -1},
  };
  for (const Case &c : cases) {
    int64_t value = -1;
    EXPECT_EQ(desc.get_value_for_name(value, c.name), c.rc) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  const char *name_0 = "x";
  EXPECT_EQ(desc.get_name_for_value(name_0, 2), 0);
  EXPECT_STREQ(name_0, "Shade_NONE");
  EXPECT_EQ(desc.get_name_for_value(name_0, 7), kiv::vorl::Err_VM_BAD_VALUE);
  EXPECT_EQ(name_0, nullptr);
}

TEST(EnumDescManager, DeclaredDescriptionsTakeSuccessiveIdsAndAreFoundByExactName) {
  EnumDescription<Side> &side = EnumDescription<Side>::use();
  side.set_name("kiv.test.Side");
  side.push_enum_desc(Side_RIGHT, "Side_RIGHT");
  side.push_enum_desc(Side_LEFT, "Side_LEFT");
  EXPECT_EQ(side.get_min(), 3);
  EXPECT_EQ(side.get_max(), 5);

  fill_shade();
  EnumDescManager &mgr = EnumDescManager::use_instance();
  const int before = mgr.get_nbr_enum();
  EnumDescManager::declare(EnumDescription<Shade>::use());
  EnumDescManager::declare(side);
  EXPECT_EQ(EnumDescription<Shade>::use().get_enum_id(), before + 1);
  EXPECT_EQ(side.get_enum_id(), before + 2);
  EXPECT_EQ(mgr.get(before + 1), &EnumDescription<Shade>::use());
  EXPECT_EQ(mgr.get(before + 2), &side);
  EXPECT_EQ(mgr.get(0), nullptr);
  EXPECT_EQ(mgr.get(before + 3), nullptr);

  EXPECT_EQ(mgr.find("kiv.test.Side"), &side);
  EXPECT_EQ(mgr.find("kiv.test.side"), nullptr);
  EXPECT_EQ(mgr.find("kiv.test.Sid"), nullptr);
  mgr.post_check();
}

} // namespace
