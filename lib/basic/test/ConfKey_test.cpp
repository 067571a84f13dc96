#include "basic/ConfKeyData.h"
#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

using basic::ConfKeyContentMulti;
using basic::ConfKeyContentString;
using basic::ConfKeyData;
using basic::ConfKeyFactory;
using basic::ConfKeyInterface;
using basic::ConfKeyMulti;

namespace {

std::string text_of(const ConfKeyInterface &key) {
  std::string text;
  EXPECT_EQ(key.write_to_string(text), 0);
  return text;
}

ConfKeyContentMulti list_of(std::initializer_list<const char *> texts) {
  ConfKeyContentMulti list;
  for (const char *t : texts) {
    list.push_back(ConfKeyContentString(t));
  }
  return list;
}

std::unique_ptr<ConfKeyInterface> parse(const std::string &text, int &err) {
  auto key = ConfKeyFactory::get_instance().create_key(text);
  err = ConfKeyFactory::get_instance().get_last_error();
  return key;
}

std::string nested(const std::string &open, const std::string &close, int n, const std::string &middle) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += open;
  }
  text += middle;
  for (int i = 0; i < n; ++i) {
    text += close;
  }
  return text;
}

} // namespace

TEST(ConfKeyWrite, AGroupWithATextAndAShortListIsFiveLines) {
  ConfKeyMulti root("root");
  root.push_back(ConfKeyData("a", "1"));
  root.push_back(ConfKeyData("b", list_of({"1", "2"})));
  EXPECT_EQ(text_of(root), "root =\n{\n   a = 1\n   b = { 1 2 }\n}");
  ConfKeyData empty("e", ConfKeyContentMulti());
  EXPECT_EQ(text_of(empty), "e = { }");
}

TEST(ConfKeyWrite, AListOfEightIsTenLinesIndentedUnderItsKey) {
  ConfKeyMulti root("root");
  root.push_back(ConfKeyData("k", list_of({"1", "2", "3", "4", "5", "6", "7", "8"})));
  const std::string text = text_of(root.use_key(0));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, 10);
  EXPECT_EQ(text_of(root), "root =\n{\n   k = {\n      1\n      2\n      3\n      4\n      5\n      6\n      7\n      8\n"
                           "   }\n}");
  ConfKeyData seven("k", list_of({"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(text_of(seven), "k = { 1 2 3 4 5 6 7 }");
}

TEST(ConfKeyWrite, CommentsGoAboveGroupsAndAfterDataKeys) {
  ConfKeyMulti root("root");
  root.set_comment("first\nsecond");
  ConfKeyData a("a", "1");
  a.set_comment("why");
  root.push_back(a);
  EXPECT_EQ(root.get_comment(), "first second");
  EXPECT_EQ(text_of(root), "// first second\nroot =\n{\n   a = 1\t// why\n}");
  int err = 1;
  auto key = parse(text_of(root), err);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(key->get_comment(), "");
  EXPECT_EQ(static_cast<ConfKeyMulti &>(*key).get_key_str("a"), "1");
}

TEST(ConfKeyWrite, PlainTextsStayAndOthersAreQuotedAndReadBack) {
  struct Case {
    std::string text;
    std::string written; // empty: just check the round trip
  };
  const Case cases[] = {
      {"plain", "k = plain"},
      {"C:\\dir\\", "k = C:\\dir\\"},
      {"a b", "k = \"a b\""},
      {"a,b", "k = \"a,b\""},
      {"tab\there", "k = \"tab\there\""},
      {"x=y", "k = \"x=y\""},
      {"{", "k = \"{\""},
      {"}", "k = \"}\""},
      {"a//b", "k = \"a//b\""},
      {"say \"hi\"", "k = \"say \"\"hi\"\"\""},
      {"", "k = \"\""},
      {"port \"A\" {1} = //x, y", ""},
      {"\"", ""},
  };
  for (const Case &c : cases) {
    ConfKeyData key("k", c.text);
    const std::string text = text_of(key);
    if (!c.written.empty()) {
      EXPECT_EQ(text, c.written) << c.text;
    }
    int err = 1;
    auto back = parse(text, err);
    ASSERT_NE(back, nullptr) << c.text << " -> " << text << " error " << err;
    auto *data = dynamic_cast<ConfKeyData *>(back.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<ConfKeyContentString &>(data->use_content()).get_text(), c.text);
  }
  // A name with a blank or a brace is written like a text.
  ConfKeyMulti group("my group");
  group.push_back(ConfKeyData("{x}", "1"));
  int err = 1;
  auto back = parse(text_of(group), err);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_name(), "my group");
  EXPECT_EQ(static_cast<ConfKeyMulti &>(*back).get_key_str("{x}"), "1");
}

TEST(ConfKeyWrite, AnAnonymousKeyAndAnInvalidNameThrow) {
  ConfKeyData anonymous;
  std::string text;
  try {
    anonymous.write_to_string(text);
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous.");
  }
  for (const char *name : {"a/b", "a\\b"}) {
    try {
      ConfKeyMulti bad(name);
      FAIL() << name;
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "basic::ConfKeyInterface::check_name_throw() : Invalid name.");
    }
  }
  ConfKeyData d("ok");
  EXPECT_THROW(d.set_name("x/y"), std::runtime_error);
  EXPECT_EQ(d.get_name(), "ok");
  EXPECT_TRUE(ConfKeyInterface::check_name("a b-c"));
  EXPECT_EQ(ConfKeyInterface::mangle_name("Kiv Tiny-FX 2"), "Kiv_Tiny_FX_2");
}

TEST(ConfKeyParse, BracesMakeListsOrGroupsByWhatTheyHold) {
  int err = 1;
  auto list_key = parse("k = { }", err);
  ASSERT_NE(list_key, nullptr);
  auto *data = dynamic_cast<ConfKeyData *>(list_key.get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(dynamic_cast<ConfKeyContentMulti &>(data->use_content()).get_nbr_contents(), 0);

  auto group_key = parse("g = { a = 1 b = { x { y z } } }", err);
  ASSERT_NE(group_key, nullptr);
  auto *group = dynamic_cast<ConfKeyMulti *>(group_key.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->get_nbr_keys(), 2);
  auto &b = dynamic_cast<ConfKeyData &>(group->use_key("b"));
  auto &b_list = dynamic_cast<ConfKeyContentMulti &>(b.use_content());
  ASSERT_EQ(b_list.get_nbr_contents(), 2);
  EXPECT_EQ(dynamic_cast<ConfKeyContentMulti &>(b_list[1]).get_nbr_contents(), 2);
}

TEST(ConfKeyParse, CommentsHideTheRestOfTheLineOutsideQuotes) {
  int err = 1;
  auto key = parse("// head\r\ng = { // c\r\n  a = \"x // y\" // tail\r\n b = 2 }\r\n", err);
  ASSERT_NE(key, nullptr) << err;
  auto &g = static_cast<ConfKeyMulti &>(*key);
  EXPECT_EQ(g.get_key_str("a"), "x // y");
  EXPECT_EQ(g.get_key_str("b"), "2");
}

TEST(ConfKeyParse, FaultsGiveNoKeyAndTheirCode) {
  struct Case {
    const char *text;
    int err;
  };
  const Case cases[] = {
      {"", 0},
      {"  // only a comment\n", 0},
      {"a = 1 b = 2", -1015},
      {"= a b", -1015},
      {"a", -1015},
      {"a = 1 }", -1020},
      {"g = { a = 1", -1020},
      {"a = \"open\nb\"", -1020},
      {"a = { x y = }", -1017},
      {"g = { a = }", -1018},
      {"g = { a = 1 b }", -1019},
      {"g = { a = 1 } x", -1015},
      {"g = { a/b = 1 }", -1024},
      {"a\\b = 1", -1024},
  };
  for (const Case &c : cases) {
    int err = 1;
    EXPECT_EQ(parse(c.text, err), nullptr) << c.text;
    EXPECT_EQ(err, c.err) << c.text;
  }
}

TEST(ConfKeyParse, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  int err = 1;
  // Groups: g = { g = { ... a = 1 ... } }
  EXPECT_NE(parse(nested("g = { ", " } ", 60, "a = 1"), err), nullptr);
  EXPECT_EQ(parse(nested("g = { ", " } ", ConfKeyFactory::MAX_DEPTH + 1, "a = 1"), err), nullptr);
  EXPECT_EQ(err, -1019);
  EXPECT_EQ(parse(nested("g = { ", " } ", 100000, "a = 1"), err), nullptr);
  EXPECT_EQ(err, -1019);
  EXPECT_NE(parse("k = " + nested("{ ", " } ", 60, "x"), err), nullptr);
  EXPECT_EQ(parse("k = " + nested("{ ", " } ", ConfKeyFactory::MAX_DEPTH + 1, "x"), err), nullptr);
  EXPECT_EQ(err, -1017);
  EXPECT_EQ(parse("k = " + nested("{", "}", 200000, "x"), err), nullptr);
  EXPECT_EQ(err, -1017);
}

TEST(ConfKeyTree, PathsReachNestedKeysAndMissingOnesThrow) {
  ConfKeyMulti root("root");
  root.set_key_str("midi/ports/in", "Port 1");
  EXPECT_EQ(root.get_key_str("midi/ports/in"), "Port 1");
  EXPECT_EQ(root.get_key_str("midi\\ports\\in"), "Port 1");
  EXPECT_EQ(root.get_key_str("midi/ports/out"), "");
  EXPECT_EQ(root.get_key_str("midi/ports"), "");
  EXPECT_TRUE(root.is_key_existing("midi/ports"));
  EXPECT_FALSE(root.is_key_existing("midi/none"));
  try {
    root.use_key("midi/none");
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "basic::ConfKeyMulti::use_key() : Key doesn't exist.");
  }
  try {
    root.use_key("/midi");
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
  }
  try {
    root.find_index_throw("none");
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "basic::ConfKeyMulti::find_index_throw() : Key not found.");
  }
  // A data key standing where a group is needed gives way.
  root.set_key_str("a", "1");
  root.set_key_str("a/b", "2");
  EXPECT_EQ(root.get_key_str("a/b"), "2");
  EXPECT_EQ(root.find_index_multi("a"), 1);
  EXPECT_EQ(root.find_index_data("a"), -1);
  EXPECT_EQ(root.get_nbr_keys(), 2);
}

TEST(ConfKeyTree, UniquenessAddUniqueAndDeepCopies) {
  ConfKeyMulti root("root");
  root.push_back(ConfKeyData("x", "1"));
  root.push_back(ConfKeyData("x", "2"));
  root.push_back(ConfKeyMulti("g"));
  EXPECT_FALSE(root.is_key_unique("x"));
  EXPECT_TRUE(root.is_key_unique("g"));
  EXPECT_EQ(root.find_index("x", 1), 1);
  root.add_unique(ConfKeyData("x", "3"));
  EXPECT_EQ(root.get_key_str("x"), "3");
  EXPECT_EQ(root.get_nbr_keys(), 3);
  root.remove(1);
  EXPECT_TRUE(root.is_key_unique("x"));

  ConfKeyMulti other("other");
  other.set_comment("kept");
  other = root;
  EXPECT_EQ(other.get_name(), "other");
  EXPECT_EQ(other.get_comment(), "kept");
  root.set_key_str("x", "changed");
  EXPECT_EQ(other.get_key_str("x"), "3");
  auto clone = root.clone();
  root.clear();
  EXPECT_EQ(static_cast<ConfKeyMulti &>(*clone).get_key_str("x"), "changed");
  std::ostringstream os;
  os << *clone;
  EXPECT_EQ(os.str(), text_of(*clone));
}

TEST(ConfKeyTree, AWrittenTreeReadsBackToTheSameText) {
  ConfKeyMulti root("Kiv_Tiny_config_section");
  root.set_key_str("version", "1.22");
  root.set_key_str("midi/port", "USB MIDI, port \"1\"");
  ConfKeyContentMulti map = list_of({"2_Drive", "2_Tone", "9_Mix", "a", "b", "c", "d", "e", "f"});
  map.push_back(list_of({"x", "y z"}));
  root.push_back(ConfKeyData("parameter_reorder_map", map));
  const std::string text = text_of(root);
  int err = 1;
  auto back = parse(text, err);
  ASSERT_NE(back, nullptr) << err;
  EXPECT_EQ(text_of(*back), text);
}
