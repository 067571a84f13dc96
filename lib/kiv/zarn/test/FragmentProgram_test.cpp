#include "kiv/zarn/FragmentProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::zarn {
namespace {

void do_nothing(ShaderFloat4 &, const ShaderFloat4 &, const ShaderTexture &, const ShaderFloat4 &,
                const ShaderFloat4 &) {}

void modulate(ShaderFloat4 &result, const ShaderFloat4 &color, const ShaderTexture &texture,
              const ShaderFloat4 &texcoord, const ShaderFloat4 &) {
  ShaderFloat4 t;
  t.sample(texture, texcoord);
  t *= color;
  result = t;
}

void add_half(ShaderFloat4 &result, const ShaderFloat4 &, const ShaderTexture &,
              const ShaderFloat4 &, const ShaderFloat4 &local) {
  ShaderFloat4 t;
  t += 0.5f;
  t.r.sin(local.x);
  t.g.cos(t.r);
  t *= 2.0f;
  result = t;
}

std::string first_temporary(const std::string &text) {
  const auto pos = text.find("TEMP ");
  return text.substr(pos + 5, text.find(';', pos) - pos - 5);
}

TEST(ZarnFragmentProgram, AnEmptyBodyGivesTheHeaderAndEnd) {
  EXPECT_EQ(FragmentProgramManager::use_instance().compile(&do_nothing), "!!ARBfp1.0\nEND");
}

TEST(ZarnFragmentProgram, LinesFollowTheBodyAndTemporariesNumberOn) {
  FragmentProgramManager &mgr = FragmentProgramManager::use_instance();
  const std::string first = mgr.compile(&modulate);
  const std::string t = first_temporary(first);
  ASSERT_EQ(t.rfind("tmp", 0), 0u);
  EXPECT_EQ(first, "!!ARBfp1.0\nTEMP " + t + ";\nTEX " + t +
                       ", fragment.texcoord[0], texture[0], 2D;\nMUL " + t + ", " + t +
                       ", fragment.color;\nMOV result.color, " + t + ";\nEND");
  const std::string second = mgr.compile(&modulate);
  const int n1 = std::stoi(t.substr(3));
  EXPECT_EQ(first_temporary(second), "tmp" + std::to_string(n1 + 1));
}

TEST(ZarnFragmentProgram, ScalarOperandsAndComponentsAreNamed) {
  const std::string text = FragmentProgramManager::use_instance().compile(&add_half);
  const std::string t = first_temporary(text);
  EXPECT_EQ(text, "!!ARBfp1.0\nTEMP " + t + ";\nADD " + t + ", " + t + ", 0.5;\nSIN " + t +
                      ".r, program.local[0].x;\nCOS " + t + ".g, " + t + ".r;\nMUL " + t + ", " +
                      t + ", 2;\nMOV result.color, " + t + ";\nEND");
}

TEST(ZarnFragmentProgram, ComponentsCarryTheRegisterName) {
  ShaderFloat4 t;
  const std::string &n = t.get_name();
  EXPECT_EQ(t.r.get_name(), n + ".r");
  EXPECT_EQ(t.g.get_name(), n + ".g");
  EXPECT_EQ(t.b.get_name(), n + ".b");
  EXPECT_EQ(t.a.get_name(), n + ".a");
  EXPECT_EQ(t.x.get_name(), n + ".x");
  EXPECT_EQ(t.y.get_name(), n + ".y");
}

TEST(ZarnFragmentProgram, GetAnswersZero) {
  FragmentProgramManager &mgr = FragmentProgramManager::use_instance();
  EXPECT_EQ(mgr.get(&modulate), 0u);
  EXPECT_EQ(mgr.get(&add_half), 0u);
  EXPECT_EQ(mgr.get(nullptr), 0u);
}

} // namespace
} // namespace kiv::zarn
