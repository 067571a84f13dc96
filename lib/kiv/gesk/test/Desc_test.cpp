#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescParamList.h"
#include "kiv/gesk/DescPinConfList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/gesk/XmlTagAccess.h"
#include "kiv/smev/Err.h"
#include "kiv/util/BinaryStreamOutput.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using kiv::gesk::DescMain;
using kiv::gesk::DescParam;
using kiv::gesk::DescParamList;
using kiv::gesk::DescPinConf;
using kiv::gesk::DescPinConfList;
using kiv::gesk::DescProperties;
using kiv::gesk::DescUniqueId;
using kiv::smev::Err_DATA_CORRUPTED;

void put32(Bytes &b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) {
    b.push_back(static_cast<std::uint8_t>(v >> s));
  }
}

void put_str(Bytes &b, const std::string &s) {
  put32(b, static_cast<std::uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

void set32(Bytes &b, std::size_t pos, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[pos + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }
}

// A description framed by hand: total size, 'desc', count, then the parts.
Bytes frame(const std::vector<std::pair<std::uint32_t, Bytes>> &parts) {
  Bytes b;
  put32(b, 0);
  put32(b, DescMain::ATOM);
  put32(b, static_cast<std::uint32_t>(parts.size()));
  for (const auto &[atom, payload] : parts) {
    put32(b, static_cast<std::uint32_t>(payload.size() + 8));
    put32(b, atom);
    b.insert(b.end(), payload.begin(), payload.end());
  }
  set32(b, 0, static_cast<std::uint32_t>(b.size()));
  return b;
}

// The four parts of a plug-in, filled.
struct FullDesc {
  DescProperties prop;
  DescUniqueId unid;
  DescParamList pals;
  DescPinConfList pcls;
  DescMain main;

  FullDesc() {
    prop.set_property("product_name", "Gain");
    prop.set_property("vendor_name", "Dranvek");
    unid.set_id("Dranvek#Gain");
    pals.set_nbr_param(kiv::smev::ParamScope_GLOBAL, 2);
    pals.use_param(kiv::smev::ParamScope_GLOBAL, 0).set_name("V\nVol\nVolume");
    pals.use_param(kiv::smev::ParamScope_GLOBAL, 0).set_unit("dB");
    pals.use_param(kiv::smev::ParamScope_GLOBAL, 0).set_range(0, 10);
    pals.set_nbr_param(kiv::smev::ParamScope_AUDIO_IN, 1);
    pcls.add_conf(1, 1, 0, 0, "Mono");
    pcls.add_conf(0x22, 0x2, 1, 0, "Stereo");
    pcls.set_default_conf(1);
    main.add_desc_part(prop);
    main.add_desc_part(unid);
    main.add_desc_part(pals);
    main.add_desc_part(pcls);
  }
};

TEST(GeskDescMain, EmptyAndSinglePartDescriptionsHaveTheirExactBytes) {
  DescMain main;
  Bytes bin;
  ASSERT_EQ(main.conv_to_bin(bin), 0);
  EXPECT_EQ(bin, (Bytes{0, 0, 0, 0x0C, 0x64, 0x65, 0x73, 0x63, 0, 0, 0, 0}));

  DescUniqueId unid;
  unid.set_id("ab");
  main.add_desc_part(unid);
  main.add_desc_part(unid); // the same part once
  ASSERT_EQ(main.conv_to_bin(bin), 0);
  EXPECT_EQ(
      bin, (Bytes{0, 0, 0, 26, 'd', 'e', 's', 'c', 0, 0, 0, 1, 0, 0, 0, 14, 'u', 'n', 'i', 'd', 0, 0, 0, 2, 'a', 'b'}));

  std::uint8_t buf[32];
  std::memset(buf, 0xEE, sizeof(buf));
  int len = 25;
  EXPECT_EQ(main.conv_to_bin(buf, len), kiv::smev::Err_NO_ROOM);
  EXPECT_EQ(len, 25);
  EXPECT_EQ(buf[0], 0xEE);
  len = 32;
  EXPECT_EQ(main.conv_to_bin(buf, len), 0);
  EXPECT_EQ(len, 26);
  EXPECT_EQ(Bytes(buf, buf + 26), bin);
  len = 32;
  EXPECT_EQ(main.conv_to_bin(nullptr, len), kiv::smev::Err_INVALID_ARGUMENT);
  EXPECT_EQ(len, 32);
}

TEST(GeskDescMain, AllFourPartsComeBackAndUnregisteredPartsAreSkipped) {
  FullDesc src;
  Bytes bin;
  ASSERT_EQ(src.main.conv_to_bin(bin), 0);

  FullDesc dst_full;
  dst_full.prop.clear();
  dst_full.pcls.clear();
  dst_full.pals.clear();
  dst_full.unid.set_id("x");
  ASSERT_EQ(dst_full.main.conv_from_bin(bin), 0);
  Bytes again;
  ASSERT_EQ(dst_full.main.conv_to_bin(again), 0);
  EXPECT_EQ(again, bin);
  EXPECT_EQ(dst_full.unid.get_id(), "Dranvek#Gain");
  EXPECT_EQ(dst_full.pcls.get_default_conf(), 1);
  EXPECT_EQ(dst_full.pcls.use_conf(1).use_audio_pin_list(kiv::smev::PinDir_IN), (std::vector<int>{2, 2}));
  EXPECT_FALSE(dst_full.pcls.use_conf(1).has_name()); // names are not in the binary form

  // The engine's view: properties and parameters only.
  DescProperties prop;
  DescParamList pals;
  DescMain host;
  host.add_desc_part(prop);
  host.add_desc_part(pals);
  ASSERT_EQ(host.conv_from_bin(bin.data(), static_cast<int>(bin.size())), 0);
  EXPECT_EQ(prop.get_prop("vendor_name"), "Dranvek");
  ASSERT_EQ(pals.get_nbr_param(kiv::smev::ParamScope_GLOBAL), 2);
  EXPECT_EQ(pals.use_param(kiv::smev::ParamScope_GLOBAL, 0).get_name(), "V\nVol\nVolume");
  EXPECT_EQ(pals.use_param(kiv::smev::ParamScope_GLOBAL, 0).get_range_max(), 10.0);
  EXPECT_EQ(pals.get_nbr_param(kiv::smev::ParamScope_AUDIO_IN), 1);
}

TEST(GeskDescMain, BadFramingIsRefusedBeforeAnyPart) {
  DescUniqueId unid;
  DescMain main;
  main.add_desc_part(unid);
  Bytes payload;
  put_str(payload, "abcdef");
  const Bytes good = frame({{DescUniqueId::ATOM, payload}});

  struct Case {
    const char *what;
    std::function<void(Bytes &)> edit;
    const char *log;
  };
  const Case cases[] = {
      {"total size one more", [](Bytes &b) { set32(b, 0, static_cast<std::uint32_t>(b.size() + 1)); },
       "DescMain: desc size mismatch"},
      {"total size one less", [](Bytes &b) { set32(b, 0, static_cast<std::uint32_t>(b.size() - 1)); },
       "DescMain: desc size mismatch"},
      {"atom", [](Bytes &b) { b[4] = 'D'; }, "DescMain: desc atom mismatch"},
      {"part size 8", [](Bytes &b) { set32(b, 12, 8); }, "DescMain: sub desc size wrong"},
      {"part size 0", [](Bytes &b) { set32(b, 12, 0); }, "DescMain: sub desc size wrong"},
      {"part size past the end", [](Bytes &b) { set32(b, 12, 0xFFFFFFF0u); }, "DescMain"},
      {"part size leaves payload unread",
       [](Bytes &b) {
         set32(b, 12, 8 + 4 + 6 + 1);
         b.push_back(0);
         set32(b, 0, static_cast<std::uint32_t>(b.size()));
       },
       "DescMain::read_parts(): Sub desc not fully read (1 bytes left)."},
      {"string length past the part", [](Bytes &b) { set32(b, 20, 7); }, "DescUniqueId: Error while reading"},
      {"more parts than there are", [](Bytes &b) { set32(b, 8, 2); }, "DescMain: Error while reading sub desc size"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    c.edit(b);
    unid.set_id("kept");
    kiv::test::LogCapture cap;
    EXPECT_EQ(main.conv_from_bin(b), Err_DATA_CORRUPTED);
    EXPECT_TRUE(cap.contains(c.log));
  }
  // The size checks fail before the part is touched.
  Bytes b = good;
  set32(b, 0, static_cast<std::uint32_t>(b.size() + 1));
  unid.set_id("kept");
  EXPECT_EQ(main.conv_from_bin(b), Err_DATA_CORRUPTED);
  EXPECT_EQ(unid.get_id(), "kept");

  // An unregistered part is skipped, even when it is the only one.
  Bytes other;
  put32(other, 42);
  EXPECT_EQ(main.conv_from_bin(frame({{DescMain::ATOM, other}})), 0);
  EXPECT_EQ(unid.get_id(), "kept");

  EXPECT_EQ(main.conv_from_bin(nullptr, 0), Err_DATA_CORRUPTED);
  EXPECT_EQ(main.conv_from_bin(good.data(), -1), Err_DATA_CORRUPTED);
}

// Every cut length, with the total size left as written and with it patched
// to the cut, and bytes flipped at random: never a read outside the data.
TEST(GeskDescMain, TruncatedAndCorruptedDescriptionsAreRefusedSafely) {
  FullDesc src;
  Bytes bin;
  ASSERT_EQ(src.main.conv_to_bin(bin), 0);
  kiv::test::LogCapture cap;
  for (std::size_t cut = 0; cut < bin.size(); ++cut) {
    SCOPED_TRACE(cut);
    FullDesc dst;
    Bytes b(bin.begin(), bin.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(dst.main.conv_from_bin(b), Err_DATA_CORRUPTED);
    if (cut >= 4) {
      set32(b, 0, static_cast<std::uint32_t>(cut));
      const int ret = dst.main.conv_from_bin(b);
      // Cut where a part ends, the description is whole but shorter.
      EXPECT_TRUE(ret == 0 || ret == Err_DATA_CORRUPTED) << ret;
    }
  }
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    Bytes b = bin;
    const int nbr_flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < nbr_flips; ++i) {
      b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    }
    FullDesc dst;
    const int ret = dst.main.conv_from_bin(b);
    EXPECT_TRUE(ret == 0 || ret == Err_DATA_CORRUPTED || ret == kiv::smev::Err_NOT_SUPPORTED) << ret;
  }
}

TEST(GeskDescMain, LyingCountsAreRefusedWithoutSizingAList) {
  struct Case {
    const char *what;
    std::uint32_t atom;
    Bytes payload;
  };
  Bytes prop_huge;
  put32(prop_huge, 0x7FFFFFFF);
  put_str(prop_huge, "a");
  put_str(prop_huge, "b");
  Bytes pals_huge;
  put32(pals_huge, 1);
  put32(pals_huge, 0x7FFFFFFF);
  pals_huge.resize(pals_huge.size() + 56);
  Bytes pals_neg;
  put32(pals_neg, 1);
  put32(pals_neg, 0xFFFFFFFF);
  pals_neg.resize(pals_neg.size() + 24);
  Bytes pals_one_short; // one record announced, 55 bytes there
  put32(pals_one_short, 1);
  put32(pals_one_short, 1);
  pals_one_short.resize(pals_one_short.size() + 55);
  Bytes pcls_huge;
  put32(pcls_huge, 0);
  put32(pcls_huge, 0x10000000);
  pcls_huge.resize(pcls_huge.size() + 16);
  Bytes pcls_neg;
  put32(pcls_neg, 0);
  put32(pcls_neg, 0x80000000u);
  Bytes pins_huge;
  put32(pins_huge, 0);
  put32(pins_huge, 1);
  put32(pins_huge, 0x40000000);
  pins_huge.resize(pins_huge.size() + 12);
  Bytes pins_neg;
  put32(pins_neg, 0);
  put32(pins_neg, 1);
  put32(pins_neg, 0);
  put32(pins_neg, 0xFFFFFFFE);
  pins_neg.resize(pins_neg.size() + 8);
  const Case cases[] = {
      {"properties", DescProperties::ATOM, prop_huge},
      {"parameters", DescParamList::ATOM, pals_huge},
      {"negative parameters", DescParamList::ATOM, pals_neg},
      {"parameter record cut", DescParamList::ATOM, pals_one_short},
      {"layouts", DescPinConfList::ATOM, pcls_huge},
      {"negative layouts", DescPinConfList::ATOM, pcls_neg},
      {"pins", DescPinConfList::ATOM, pins_huge},
      {"negative pins", DescPinConfList::ATOM, pins_neg},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    FullDesc dst;
    kiv::test::LogCapture cap;
    EXPECT_EQ(dst.main.conv_from_bin(frame({{c.atom, c.payload}})), Err_DATA_CORRUPTED);
    EXPECT_FALSE(cap.lines().empty());
  }
}

TEST(GeskDescProperties, FlagsValuesAndCopies) {
  DescProperties prop;
  struct Case {
    const char *val;
    bool flag;
  };
  const Case cases[] = {{"1", true}, {"true", false}, {"01", false}, {"1 ", false}, {"", false}};
  for (const auto &c : cases) {
    prop.set_property("f", c.val);
    EXPECT_EQ(prop.test_flag("f"), c.flag) << c.val;
  }
  EXPECT_FALSE(prop.test_flag("absent"));
  EXPECT_FALSE(prop.has_prop("absent"));
  EXPECT_EQ(prop.get_prop("absent"), "");

  prop.set_property("name", "\xC3\xA9t\xC3\xA9");
  char txt[8];
  std::memset(txt, 'x', sizeof(txt));
  EXPECT_TRUE(prop.get_prop("name", txt, 3)); // room for 3 bytes and the zero
  EXPECT_STREQ(txt, "\xC3\xA9t");
  EXPECT_FALSE(prop.get_prop("absent", txt, 7));
}

TEST(GeskDescProperties, PropertiesAreCollectedFromXml) {
  struct Case {
    const char *xml;
    int ret;
    const char *log;
    std::size_t nbr;
  };
  const Case cases[] = {
      {"<p><property name=\"a\" val=\"1\"/><x/><property name=\"b\" val=\"\"/></p>", 0, nullptr, 2},
      {"<p><property name=\"a\" val=\"1\"/><property name=\"b\"/><property name=\"c\" val=\"3\"/></p>",
       kiv::smev::Err_BAD_FORMAT, "collect_prop(): Missing property in property tag.", 1},
      {"<p><property val=\"1\"/></p>", kiv::smev::Err_BAD_FORMAT, "collect_prop(): Missing property in property tag.",
       0},
      {"<p><property name=\"\" val=\"1\"/></p>", kiv::smev::Err_BAD_FORMAT, "collect_prop(): Property name is empty.",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.xml);
    TiXmlDocument doc;
    doc.Parse(c.xml);
    kiv::gesk::XmlTagAccess xml(*doc.RootElement());
    DescProperties::PropMap map;
    kiv::test::LogCapture cap;
    EXPECT_EQ(DescProperties::collect_prop(map, xml), c.ret);
    EXPECT_EQ(map.size(), c.nbr);
    EXPECT_EQ(&xml.use_node(), doc.RootElement());
    if (c.log != nullptr) {
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_EQ(cap.lines()[0].text, c.log);
    }
  }
}

Bytes part_bytes(const kiv::gesk::DescInterface &part) {
  Bytes b;
  kiv::util::BinaryStreamOutput out(b);
  part.write(out);
  return Bytes(b.begin() + 4, b.end()); // without the atom
}

TEST(GeskDescParamList, PayloadLayoutAndVersion) {
  DescParamList pals;
  Bytes empty;
  put32(empty, 1);
  empty.resize(32);
  EXPECT_EQ(part_bytes(pals), empty);

  pals.set_nbr_param(kiv::smev::ParamScope_GLOBAL, 1);
  DescParam &p = pals.use_param(kiv::smev::ParamScope_GLOBAL, 0);
  p.set_name("Gain");
  p.set_unit("dB");
  Bytes want;
  put32(want, 1);
  put32(want, 1);
  const std::uint8_t one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  want.resize(want.size() + 8); // 0.0
  want.insert(want.end(), one, one + 8);
  put_str(want, "Gain");
  put_str(want, "dB");
  for (const std::uint32_t v : {0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u}) {
    put32(want, v);
  }
  EXPECT_EQ(want.size(), 8u + 62u);
  want.resize(want.size() + 24);
  EXPECT_EQ(part_bytes(pals), want);

  // Version 2: refused, part left empty.
  Bytes v2 = want;
  set32(v2, 0, 2);
  DescParamList dst;
  dst.set_nbr_param(kiv::smev::ParamScope_DATA_IN, 3);
  DescMain main;
  main.add_desc_part(dst);
  kiv::test::LogCapture cap;
  EXPECT_EQ(main.conv_from_bin(frame({{DescParamList::ATOM, v2}})), Err_DATA_CORRUPTED);
  EXPECT_TRUE(cap.contains("DescParamList: version 2 not supported"));
  for (int s = 0; s < kiv::smev::ParamScope_NBR_ELT; ++s) {
    EXPECT_EQ(dst.get_nbr_param(static_cast<kiv::smev::ParamScope>(s)), 0);
  }
  kiv::util::BinaryStreamInput in(v2);
  EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in), kiv::smev::Err_NOT_SUPPORTED);

  // A payload that ends inside the third scope's records.
  DescParamList three;
  for (int s = 0; s < 3; ++s) {
    three.set_nbr_param(static_cast<kiv::smev::ParamScope>(s), 2);
  }
  Bytes cut = part_bytes(three);
  cut.resize(4 + 3 * 4 + 5 * 62 + 30);
  kiv::util::BinaryStreamInput in_cut(cut);
  EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in_cut), Err_DATA_CORRUPTED);
}

TEST(GeskDescParamList, ListsResizeWithDefaultRecords) {
  DescParamList pals;
  pals.set_nbr_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 3);
  pals.use_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 2).set_name("x");
  pals.set_nbr_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 1);
  pals.set_nbr_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 3);
  EXPECT_EQ(pals.use_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 2).get_name(), "");
  EXPECT_EQ(pals.use_param(kiv::smev::ParamScope_DATA_NOTE_OUT, 2).get_public_range(),
            kiv::smev::PluginDsp::ParamPublicVal_NATURAL);
  EXPECT_EQ(pals.get_nbr_param(static_cast<kiv::smev::ParamScope>(7)), 0);
  pals.clear();
  EXPECT_EQ(pals.get_nbr_param(kiv::smev::ParamScope_DATA_NOTE_OUT), 0);
}

TEST(GeskDescPinConfList, LayoutsAreWrittenWithoutNames) {
  DescPinConfList pcls;
  EXPECT_EQ(pcls.add_conf(1, 1, 0, 0, "Mono"), 0);
  EXPECT_EQ(pcls.add_conf(2, 2, 0, 0, "Stereo"), 1);
  EXPECT_EQ(pcls.use_conf(1).get_name(), "Stereo");
  Bytes want;
  for (const std::uint32_t v : {0xFFFFFFFFu, 2u, 1u, 1u, 1u, 1u, 0u, 0u, 1u, 2u, 1u, 2u, 0u, 0u}) {
    put32(want, v);
  }
  EXPECT_EQ(part_bytes(pcls), want);

  pcls.set_default_conf(-5);
  EXPECT_FALSE(pcls.has_default_conf());
  EXPECT_EQ(part_bytes(pcls), want);

  // Three announced, two there.
  Bytes lying = want;
  set32(lying, 4, 3);
  DescPinConfList dst;
  kiv::util::BinaryStreamInput in(lying);
  EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in), Err_DATA_CORRUPTED);
  EXPECT_EQ(dst.get_nbr_conf(), 2); // the two that were there stay

  kiv::util::BinaryStreamInput in_ok(want);
  EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in_ok), 0);
  EXPECT_EQ(dst.get_nbr_conf(), 2);
  EXPECT_TRUE(dst.use_conf(0).is_valid());
}

TEST(GeskDescPinConf, PackedAndTextPinForms) {
  std::vector<int> list;
  DescPinConf::conv_int_to_chn_list(list, 0x102);
  EXPECT_EQ(list, (std::vector<int>{2, 0, 1}));
  DescPinConf::conv_int_to_chn_list(list, 0);
  EXPECT_TRUE(list.empty());
  DescPinConf::conv_int_to_chn_list(list, 0x6);
  EXPECT_EQ(list, (std::vector<int>{6}));

  DescPinConf conf;
  conf.set_pins(0x102, 0x21, 1, 2);
  EXPECT_FALSE(conf.is_valid());
  conf.set_pins(0, 0, 1, 2);
  EXPECT_TRUE(conf.is_valid());
  EXPECT_EQ(conf.get_nbr_pins_data(kiv::smev::PinDir_OUT), 2);
  conf.clear();
  EXPECT_EQ(conf.get_nbr_pins_data(kiv::smev::PinDir_OUT), 0);

  struct Case {
    const char *txt;
    int ret;
    std::vector<int> list;
    const char *log;
  };
  const Case cases[] = {
      {"2 2", 0, {2, 2}, nullptr},
      {"  2 2 1  ", 0, {2, 2, 1}, nullptr},
      {"", 0, {}, nullptr},
      {"4096", 0, {4096}, nullptr},
      {"2 0",
       kiv::smev::Err_OUT_OF_RANGE,
       {2},
       "conv_str_to_chn_list(): Number of channels out of range (0) for pin 1."},
      {"4097",
       kiv::smev::Err_OUT_OF_RANGE,
       {},
       "conv_str_to_chn_list(): Number of channels out of range (4097) for pin 0."},
      {"-1", kiv::smev::Err_OUT_OF_RANGE, {}, "out of range (-1) for pin 0."},
      {"99999999999999999999999", kiv::smev::Err_OUT_OF_RANGE, {}, "out of range"},
      {"2, 2", kiv::smev::Err_SYNTAX_ERROR, {2}, "conv_str_to_chn_list(): Invalid character."},
      {"x", kiv::smev::Err_SYNTAX_ERROR, {}, "conv_str_to_chn_list(): Invalid character."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.txt);
    kiv::test::LogCapture cap;
    EXPECT_EQ(DescPinConf::conv_str_to_chn_list(list, c.txt), c.ret);
    EXPECT_EQ(list, c.list);
    if (c.log != nullptr) {
      EXPECT_TRUE(cap.contains(c.log));
    } else {
      EXPECT_TRUE(cap.lines().empty());
    }
  }
  EXPECT_EQ(DescPinConf::conv_chn_list_to_str({2, 2, 1}), "2 2 1");
  EXPECT_EQ(DescPinConf::conv_chn_list_to_str({}), "");
}

} // namespace
