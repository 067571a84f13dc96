#include "kiv/gesk/ToolsMisc.h"
#include "kiv/gesk/XmlTagAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiv::gesk::ToolsMisc;
using kiv::gesk::XmlTagAccess;

// <root><a><b x="1"/></a><b y="2"/></root>
struct Tree {
  TiXmlDocument doc;
  TiXmlElement *root = nullptr;
  Tree() {
    doc.Parse("<root><a><b x=\"1\"/></a><b y=\"2\"/><v num=\"1.5dB\" unit=\"dB\" i=\"12\" neg=\"-7\"/></root>");
    root = doc.RootElement();
  }
};

TEST(GeskXmlTagAccess, PathsDropEmptyNamesAndStayRelative) {
  Tree t;
  struct Case {
    const char *path;
    bool ok;
    const char *attr; // an attribute of the node reached
  };
  const Case cases[] = {
      {"a//b/", true, "x"},  {"a/b", true, "x"}, {"/a/b", true, "x"}, {"b", true, "y"},     {"a/../b", true, "y"},
      {"c/../b", false, ""}, {"a/c", false, ""}, {"", true, nullptr}, {"../..", false, ""}, {"..", true, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    XmlTagAccess xml(*t.root);
    EXPECT_EQ(xml.go_to(c.path, false), c.ok);
    if (!c.ok) {
      EXPECT_EQ(&xml.use_node(), t.root); // unchanged on failure
    } else if (c.attr != nullptr) {
      std::string s;
      EXPECT_TRUE(xml.get_val(c.attr, s));
    }
  }
}

TEST(GeskXmlTagAccess, CreationFollowsTheMode) {
  TiXmlElement root("root");
  XmlTagAccess xml(root);
  EXPECT_TRUE(xml.add_child_node_and_go_to("x"));
  xml.go_to(root);
  EXPECT_TRUE(xml.add_child_node_and_go_to("x"));
  xml.go_to(root);
  std::vector<TiXmlNode *> list;
  xml.list_elt(list, "x");
  EXPECT_EQ(list.size(), 2u);

  EXPECT_TRUE(xml.go_to("y", true));
  xml.go_to(root);
  EXPECT_TRUE(xml.go_to("y", true));
  xml.go_to(root);
  xml.list_elt(list, "y");
  EXPECT_EQ(list.size(), 1u);
  xml.list_elt(list, "");
  EXPECT_EQ(list.size(), 3u);
  xml.list_elt(list, nullptr);
  EXPECT_EQ(list.size(), 3u);

  xml.push_state();
  EXPECT_TRUE(xml.go_to("y", false));
  EXPECT_EQ(xml.use_node().ValueStr(), "y");
  xml.pop_state();
  EXPECT_EQ(&xml.use_node(), &root);
}

TEST(GeskXmlTagAccess, SetValCreatesThePathAndGetValReadsIt) {
  TiXmlElement root("root");
  XmlTagAccess xml(root);
  xml.set_val("a/b/c", std::string("1"));
  ASSERT_NE(root.FirstChildElement("a"), nullptr);
  ASSERT_NE(root.FirstChildElement("a")->FirstChildElement("b"), nullptr);
  EXPECT_STREQ(root.FirstChildElement("a")->FirstChildElement("b")->Attribute("c"), "1");
  EXPECT_EQ(&xml.use_node(), &root);
  std::string s;
  EXPECT_TRUE(xml.get_val("a/b/c", s));
  EXPECT_EQ(s, "1");
  EXPECT_FALSE(xml.get_val("a/b/d", s));
  EXPECT_FALSE(xml.get_val("", s));
  EXPECT_FALSE(xml.get_val("///", s));

  xml.set_val("n/i", std::int64_t{-1234567890123});
  xml.set_val("n/d", 0.25);
  xml.set_val("n/nan", std::numeric_limits<double>::quiet_NaN());
  std::int64_t i = 0;
  double d = 0;
  EXPECT_TRUE(xml.get_val("n/i", i));
  EXPECT_EQ(i, -1234567890123);
  EXPECT_TRUE(xml.get_val("n/d", d));
  EXPECT_EQ(d, 0.25);
  EXPECT_FALSE(xml.get_val("n/nan", s));

  std::vector<std::string> attrs;
  ASSERT_TRUE(xml.go_to("n", false));
  xml.list_attrib(attrs);
  EXPECT_EQ(attrs, (std::vector<std::string>{"i", "d"}));
}

TEST(GeskXmlTagAccess, NumbersAreReadFromTheStartOfTheText) {
  Tree t;
  XmlTagAccess xml(*t.root);
  double d = 0;
  EXPECT_TRUE(xml.get_val("v/num", d));
  EXPECT_EQ(d, 1.5);
  d = 9;
  EXPECT_FALSE(xml.get_val("v/unit", d));
  EXPECT_EQ(d, 9);
  EXPECT_FALSE(xml.get_val("v/missing", d));
  std::int64_t i = 0;
  EXPECT_TRUE(xml.get_val("v/i", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(xml.get_val("v/neg", i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(xml.get_val("v/unit", i));
}

TEST(GeskXmlTagAccess, AConstantTreeIsNeverChanged) {
  Tree t;
  const TiXmlElement &croot = *t.root;
  XmlTagAccess xml(croot);
  EXPECT_FALSE(xml.go_to("new", true));
  EXPECT_FALSE(xml.add_child_node_and_go_to("new"));
  xml.set_val("a/b/z", std::string("1"));
  xml.set_val("q/r", std::string("1"));
  EXPECT_EQ(t.root->FirstChildElement("new"), nullptr);
  EXPECT_EQ(t.root->FirstChildElement("q"), nullptr);
  std::string s;
  EXPECT_FALSE(xml.get_val("a/b/z", s));
  EXPECT_TRUE(xml.get_val("a/b/x", s));
}

TEST(GeskXmlEscaping, EncodeEscapesControlAndMarkupBytesOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a<b", "a&#3C;b"},
      {"\n&\"'>", "&#0A;&#26;&#22;&#27;&#3E;"},
      {std::string("\0x", 2), "&#00;x"},
      {"\xC3\xA9t\xC3\xA9 ok/", "\xC3\xA9t\xC3\xA9 ok/"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ToolsMisc::encode_xml_string(c.in), c.out);
    EXPECT_EQ(ToolsMisc::decode_xml_string(c.out), c.in);
  }
}

TEST(GeskXmlEscaping, DecodeKeepsEscapesThatDoNotParse) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"&#41;", "A"},         {"&#;", std::string("\0", 1)},
      {"x&y", "x&y"},         {"&#4G", "&#4G"},
      {"&#4", "&#4"},         {"ab&", "ab&"},
      {"&#", "&#"},           {"&#141;", "A"},
      {"&#4G&#41;", "&#4GA"}, {"&&#41;", "&&#41;"},
      {"&#6a;", "j"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ToolsMisc::decode_xml_string(c.in), c.out) << c.in;
  }
}

} // namespace
