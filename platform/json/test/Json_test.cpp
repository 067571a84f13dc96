#include "json/Json.h"

#include <gtest/gtest.h>

namespace {

using kiv::json::Element;

TEST(JsonTest, ATextIsReadIntoElementsOfEveryType) {
  Element e;
  ASSERT_TRUE(Element::read(R"( [0, {"a": 1.5, "b": "x\u00e9", "c": [true, null]}] )", e));
  ASSERT_TRUE(e.is_array());
  EXPECT_EQ(e.size(), 2u);
  EXPECT_EQ(e.at(0).get_number(), 0.0);
  const Element obj = e.at(1);
  ASSERT_TRUE(obj.is_object());
  EXPECT_EQ(obj.member("a").get_number(), 1.5);
  EXPECT_EQ(obj.member("b").get_string(), "x\xc3\xa9");
  EXPECT_TRUE(obj.member("c").at(0).get_boolean());
  EXPECT_TRUE(obj.member("c").at(1).is_null());
  EXPECT_TRUE(obj.member("zz").is_null());
  EXPECT_FALSE(obj.has_member("zz"));
  EXPECT_TRUE(e.at(7).is_null());
}

TEST(JsonTest, TextThatIsNotOneWholeElementIsRefused) {
  for (const char *text : {"", "[0, {}] trailing", "{", "[1,]", "nope", "[0, {}][1]"}) {
    Element e = Element::make_object();
    EXPECT_FALSE(Element::read(text, e)) << text;
    EXPECT_TRUE(e.is_null()) << text;
  }
}

TEST(JsonTest, WrittenElementsReadBackEqual) {
  Element root = Element::make_object();
  root.set_member("n", Element::make_number(-2.25));
  root.set_member("s", Element::make_string("quote \" and \\"));
  Element arr;
  arr.push_back(Element::make_boolean(false));
  arr.push_back(Element());
  root.set_member("arr", arr);
  const std::string text = root.write();
  Element back;
  ASSERT_TRUE(Element::read(text, back));
  EXPECT_EQ(back, root);
  EXPECT_EQ(Element::make_array().write(), "[]");
  back.clear();
  EXPECT_TRUE(back.is_object());
  EXPECT_EQ(back.size(), 0u);
}

} // namespace
