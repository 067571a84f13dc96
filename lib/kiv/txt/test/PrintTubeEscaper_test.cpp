#include "kiv/txt/out/PrintTubeEscaper.h"

#include "kiv/txt/out/Print.h"
#include "kiv/txt/out/PrintNa.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::txt::out::Print;
using kiv::txt::out::PrintNa;
using kiv::txt::out::PrintTubeEscaper;

std::string str(const Print &p) { return static_cast<const std::string &>(p); }

TEST(PrintTubeEscaper, EscapedPrintEscapesTextAndArguments) {
  Print dst;
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.esc_print("<a href=\"%1%\" title='%2%'>").arg("x&y").arg("it's");
  EXPECT_EQ(str(dst), "&lt;a href=&quot;x&amp;y&quot; title=&apos;it&apos;s&apos;&gt;");
}

TEST(PrintTubeEscaper, PlainCatAfterEscapedPrintWritesUnchanged) {
  Print dst;
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.esc_print("<%1%>").arg("&");
  esc.cat("<b>%1%</b>").arg("<");
  esc.esc_cat("<%1%>").arg(">");
  EXPECT_EQ(str(dst), "&lt;&amp;&gt;<b><</b>&lt;&gt;&gt;");
}

TEST(PrintTubeEscaper, PlainPrintWritesUnchanged) {
  Print dst;
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.print("<%1%>").arg("\"&'");
  EXPECT_EQ(str(dst), "<\"&'>");
}

TEST(PrintTubeEscaper, EscapingWaitsForTheLastArgument) {
  Print dst;
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.esc_print("<%1%%2%>").arg("a");
  EXPECT_EQ(str(dst), "");
  esc.arg("&");
  EXPECT_EQ(str(dst), "&lt;a&amp;&gt;");
}

TEST(PrintTubeEscaper, CustomFunctionWritesThroughPrintDst) {
  Print dst;
  PrintTubeEscaper esc(dst, [](PrintTubeEscaper &e, char c) {
    if (c == ' ') {
      e.print_dst("\\s");
    } else {
      e.print_dst(c);
    }
  });
  esc.esc_print("a b %1%").arg("c d");
  EXPECT_EQ(str(dst), "a\\sb\\sc\\sd");
}

TEST(PrintTubeEscaper, LengthTruncationAndResetAreTheDestinations) {
  char buf[6];
  PrintNa dst(buf, sizeof(buf) - 1);
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.esc_print("<ab>");
  EXPECT_STREQ(buf, "&lt;a");
  EXPECT_TRUE(esc.is_truncated());
  EXPECT_EQ(esc.get_string_len(), 10);
  esc.reset();
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(esc.get_string_len(), 0);
  EXPECT_FALSE(esc.is_truncated());
}

TEST(PrintTubeEscaper, DeescapesTheFiveEntities) {
  const struct {
    const char *in;
    const char *out;
  } case_arr[] = {
      {"", ""},
      {"plain", "plain"},
      {"&lt;a&gt;", "<a>"},
      {"&quot;&amp;&apos;", "\"&'"},
      {"&amp;lt;", "&lt;"},
      {"x&unknown;y", "xy"},
      {"x&;y", "xy"},
      {"a &b; c", "a  c"},
      {"a & b", "a & b"},       // no ";" after the "&": kept
      {"&lt;&amp", "<&amp"},    // the same for the last one only
      {"&LT;", ""},             // entities are case-sensitive
      {"&lt;;", "<;"},
  };
  for (const auto &c : case_arr) {
    EXPECT_EQ(PrintTubeEscaper::deescaper_xml(c.in), c.out) << c.in;
  }
}

TEST(PrintTubeEscaper, DeescapingUndoesEscaping) {
  std::string all;
  for (int c = 1; c < 256; ++c) {
    all.push_back(static_cast<char>(c));
  }
  Print dst;
  PrintTubeEscaper esc(dst, &PrintTubeEscaper::escaper_xml);
  esc.esc_print("%1%").arg(all.c_str());
  EXPECT_EQ(PrintTubeEscaper::deescaper_xml(dst), all);
}

} // namespace
