#include "kiv/zarn/Direct3dCaps.h"
#include "kiv/zarn/render/RecordingDevice.h"
#include "kiv/zarn/test/RenderRig.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kiv::zarn {
namespace {

class CapsRig {
public:
  explicit CapsRig(const D3DCAPS9 &caps) : _system(caps), _window(8, 8) {
    D3DPRESENT_PARAMETERS params;
    _system.create_device(0, _window, 0x50, params, _device);
  }
  RenderDevice *device() { return _device.get(); }

private:
  RecordingSystem _system;
  MemoryPresenter _window;
  std::unique_ptr<RenderDevice> _device;
};

Direct3dCaps::TexSize tex_size_of(uint32_t texture_caps) {
  D3DCAPS9 caps = test::soft_caps();
  caps.TextureCaps = texture_caps;
  CapsRig rig(caps);
  Direct3dCaps d3d_caps;
  d3d_caps.init(rig.device());
  return d3d_caps.can_do_tex_size();
}

TEST(Direct3dCaps, TextureSizeFollowsThePowerOfTwoAndConditionalBits) {
  EXPECT_EQ(Direct3dCaps::TexSize_NPOT_RESTRICTED, tex_size_of(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL));
  EXPECT_EQ(Direct3dCaps::TexSize_NPOT, tex_size_of(0x4));
  EXPECT_EQ(Direct3dCaps::TexSize_NPOT_POW_2, tex_size_of(D3DPTEXTURECAPS_POW2));
  EXPECT_EQ(Direct3dCaps::TexSize_NPOT_POW_2, tex_size_of(D3DPTEXTURECAPS_NONPOW2CONDITIONAL));
}

TEST(Direct3dCaps, BeforeInitEveryQueryAnswersNothing) {
  const Direct3dCaps caps;
  EXPECT_FALSE(caps.is_inited());
  EXPECT_FALSE(caps.can_do_hardware_primitives());
  EXPECT_FALSE(caps.can_do_alpha_blend_op());
  EXPECT_EQ(Direct3dCaps::TexSize_NPOT_POW_2, caps.can_do_tex_size());
  EXPECT_EQ(0u, caps.get_max_primitive_count());
  EXPECT_EQ(0u, caps.get_max_vertice_count());
  EXPECT_EQ(0u, caps.get_pixel_shader_version());
  EXPECT_EQ(0u, caps.get_pixel_shader_version_major());
  EXPECT_EQ(0u, caps.get_pixel_shader_version_minor());
}

TEST(Direct3dCaps, PrimitiveLimitsAndPixelShaderVersion) {
  struct Case {
    uint32_t primitives;
    unsigned int vertices;
  };
  for (const Case &c : {Case{1000, 3000}, Case{65535, 65535}, Case{1000000, 65535}, Case{21845, 65535}}) {
    D3DCAPS9 caps = test::soft_caps();
    caps.MaxPrimitiveCount = c.primitives;
    caps.PixelShaderVersion = d3d_ps_version(2, 0);
    CapsRig rig(caps);
    Direct3dCaps d3d_caps;
    d3d_caps.init(rig.device());
    EXPECT_EQ(c.primitives, d3d_caps.get_max_primitive_count());
    EXPECT_EQ(c.vertices, d3d_caps.get_max_vertice_count()) << c.primitives;
    EXPECT_EQ(0x0200u, d3d_caps.get_pixel_shader_version());
    EXPECT_EQ(2u, d3d_caps.get_pixel_shader_version_major());
    EXPECT_EQ(0u, d3d_caps.get_pixel_shader_version_minor());
    EXPECT_TRUE(d3d_caps.can_do_hardware_primitives());
    EXPECT_TRUE(d3d_caps.can_do_alpha_blend_op());
  }
}

long count_lines(const kiv::test::LogCapture &log, const std::string &text) {
  const auto lines = log.lines();
  return std::count_if(lines.begin(), lines.end(), [&](const auto &l) { return l.text == text; });
}

TEST(Direct3dCaps, TheCapabilityListIsLoggedOncePerAdapterInARow) {
  D3DCAPS9 caps0 = test::soft_caps();
  D3DCAPS9 caps1 = test::soft_caps();
  caps1.AdapterOrdinal = 1;
  CapsRig rig0(caps0);
  CapsRig rig1(caps1);
  {
    // Whatever was logged before, adapter 1 then 0 start a known sequence.
    Direct3dCaps first;
    first.init(rig1.device());
  }
  kiv::test::LogCapture log;
  for (RenderDevice *device : {rig0.device(), rig0.device(), rig1.device(), rig0.device()}) {
    Direct3dCaps caps;
    caps.init(device);
  }
  EXPECT_EQ(3, count_lines(log, "--- Capability list ---"));
  EXPECT_EQ(3, count_lines(log, "--- Graphic adapter ---"));
  EXPECT_EQ(4, count_lines(log, "init(): succeeded."));
}

TEST(Direct3dCaps, TheListNamesTheFlagWordsAndTheirSetFlags) {
  D3DCAPS9 caps = test::soft_caps();
  caps.AdapterOrdinal = 5;
  caps.DevCaps = 0x00100400;
  caps.LineCaps = 0x21;
  CapsRig rig(caps);
  kiv::test::LogCapture log;
  Direct3dCaps d3d_caps;
  d3d_caps.init(rig.device());
  const auto lines = log.lines();
  const auto find = [&](const std::string &prefix) {
    return std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.text.rfind(prefix, 0) == 0; });
  };
  const auto dev = find("DevCaps ");
  ASSERT_NE(lines.end(), dev);
  EXPECT_EQ("DevCaps" + std::string(28, ' ') + ": 0x00100400", dev->text);
  ASSERT_LT(dev + 2, lines.end());
  EXPECT_EQ("  D3DDEVCAPS_DRAWPRIMTLVERTEX", (dev + 1)->text.substr(0, 29));
  EXPECT_EQ(2u + 45u, (dev + 1)->text.size());
  EXPECT_EQ("  D3DDEVCAPS_PUREDEVICE", (dev + 2)->text.substr(0, 23));
  EXPECT_EQ("PrimitiveMiscCaps", (dev + 3)->text.substr(0, 17));
  const auto line = find("LineCaps ");
  ASSERT_NE(lines.end(), line);
  EXPECT_EQ("  D3DLINECAPS_TEXTURE", (line + 1)->text.substr(0, 21));
  EXPECT_EQ("  D3DLINECAPS_ANTIALIAS", (line + 2)->text.substr(0, 23));
  EXPECT_EQ("MaxTextureWidth", (line + 3)->text.substr(0, 15));
  const auto width = find("MaxTextureWidth ");
  EXPECT_EQ("MaxTextureWidth" + std::string(20, ' ') + ": 16384", width->text);
  EXPECT_NE(lines.end(), find("PS20Caps.NumInstructionSlots"));
  EXPECT_EQ(lines.end(), find("MaxNpatchTessellationLevel"));
}

} // namespace
} // namespace kiv::zarn
