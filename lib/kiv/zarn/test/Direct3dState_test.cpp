#include "kiv/zarn/Direct3dState.h"
#include "kiv/zarn/render/RecordingDevice.h"
#include "kiv/zarn/test/RenderRig.h"

#include <gtest/gtest.h>

namespace kiv::zarn {
namespace {

using Call = RecordingDevice::Call;

class StateRig {
public:
  explicit StateRig(const D3DCAPS9 &caps = test::soft_caps()) : _system(caps), _window(8, 8) {
    D3DPRESENT_PARAMETERS params;
    _system.create_device(0, _window, 0x50, params, _device);
    _state.init(_device.get());
    _state.reset_to_default();
    recorder().clear_calls();
  }
  RecordingDevice &recorder() { return *_system.get_last_device(); }
  Direct3dState &state() { return _state; }

private:
  RecordingSystem _system;
  MemoryPresenter _window;
  std::unique_ptr<RenderDevice> _device;
  Direct3dState _state;
};

std::vector<std::string> ops(const RecordingDevice &device) {
  std::vector<std::string> out;
  for (const Call &c : device.calls()) {
    out.push_back(c._op + " " + std::to_string(c._a) + " " + std::to_string(c._b) +
                  (c._op == "SetRenderState" || c._op == "SetTransform" ? "" : " " + std::to_string(c._c)));
  }
  return out;
}

std::string rs(uint32_t state, uint32_t value) {
  return "SetRenderState " + std::to_string(state) + " " + std::to_string(value);
}
std::string tss(uint32_t type, uint32_t value) {
  return "SetTextureStageState 0 " + std::to_string(type) + " " + std::to_string(value);
}
std::string samp(uint32_t type, uint32_t value) {
  return "SetSamplerState 0 " + std::to_string(type) + " " + std::to_string(value);
}

TEST(Direct3dState, ResetToDefaultSendsTheFiveStepsInOrder) {
  StateRig rig;
  EXPECT_EQ(0, rig.state().reset_to_default());
  const std::vector<std::string> expected = {
      rs(D3DRS_FOGENABLE, 0),
      rs(D3DRS_DITHERENABLE, 0),
      rs(D3DRS_ALPHATESTENABLE, 0),
      rs(D3DRS_STENCILENABLE, 0),
      rs(D3DRS_ZENABLE, 0),
      rs(D3DRS_ALPHABLENDENABLE, 1),
      rs(D3DRS_SCISSORTESTENABLE, 1),
      rs(D3DRS_ANTIALIASEDLINEENABLE, 0),
      rs(D3DRS_CULLMODE, D3DCULL_NONE),
      rs(D3DRS_BLENDOP, D3DBLENDOP_ADD),
      rs(D3DRS_SRCBLEND, D3DBLEND_ONE),
      rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
      tss(D3DTSS_COLOROP, D3DTOP_MODULATE),
      tss(D3DTSS_COLORARG1, D3DTA_TEXTURE),
      tss(D3DTSS_COLORARG2, D3DTA_DIFFUSE),
      tss(D3DTSS_ALPHAOP, D3DTOP_MODULATE),
      tss(D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
      tss(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE),
      samp(D3DSAMP_MINFILTER, D3DTEXF_POINT),
      samp(D3DSAMP_MAGFILTER, D3DTEXF_POINT),
      samp(D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP),
      samp(D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP),
      "Clear 1 4294967295 0",
      "SetTransform 2 1",
  };
  EXPECT_EQ(expected, ops(rig.recorder()));
  EXPECT_EQ(0xFFFFFFFFu, rig.recorder().get_back_buffer()->at(3, 3));
}

TEST(Direct3dState, NormalAfterResetSendsNothingAndTwoNormalsSendOnce) {
  StateRig rig;
  rig.state().set_blend_mode_normal();
  EXPECT_TRUE(rig.recorder().calls().empty());
  rig.state().set_blend_mode_add();
  rig.state().set_blend_mode_normal();
  rig.state().set_blend_mode_normal();
  // ADD: the source factor is already ONE; NORMAL: back to INVSRCALPHA.
  EXPECT_EQ((std::vector<std::string>{rs(D3DRS_DESTBLEND, D3DBLEND_ONE), rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)}),
            ops(rig.recorder()));
}

TEST(Direct3dState, ColourModeAfterImageModeSendsFourStageStates) {
  StateRig rig;
  rig.state().set_vertex_mode_color();
  EXPECT_EQ((std::vector<std::string>{tss(D3DTSS_COLOROP, D3DTOP_SELECTARG1), tss(D3DTSS_COLORARG1, D3DTA_DIFFUSE),
                                      tss(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), tss(D3DTSS_ALPHAARG1, D3DTA_DIFFUSE)}),
            ops(rig.recorder()));
  rig.recorder().clear_calls();
  rig.state().set_vertex_mode_color();
  rig.state().set_vertex_mode_image();
  // The second arguments stayed the image's: four again.
  EXPECT_EQ(4u, rig.recorder().calls().size());
}

TEST(Direct3dState, WithoutTheBlendOperationMaxLeavesMultiplyInForce) {
  StateRig rig(test::pow2_caps());
  rig.state().set_blend_mode_multiply();
  rig.recorder().clear_calls();
  rig.state().set_blend_mode_max();
  rig.state().set_blend_mode_min();
  EXPECT_TRUE(rig.recorder().calls().empty());
  rig.state().set_blend_mode_multiply();
  EXPECT_TRUE(rig.recorder().calls().empty());
}

TEST(Direct3dState, AddAfterMaxSendsTheBlendOperationAlone) {
  StateRig rig;
  rig.state().set_blend_mode_max();
  EXPECT_EQ((std::vector<std::string>{rs(D3DRS_BLENDOP, D3DBLENDOP_MAX), rs(D3DRS_DESTBLEND, D3DBLEND_ONE)}),
            ops(rig.recorder()));
  rig.recorder().clear_calls();
  rig.state().set_blend_mode_add();
  EXPECT_EQ((std::vector<std::string>{rs(D3DRS_BLENDOP, D3DBLENDOP_ADD)}), ops(rig.recorder()));
}

TEST(Direct3dState, EveryModeSetsItsFactorsAndSamplersOnlyOnChange) {
  StateRig rig;
  rig.state().set_blend_mode_multiply();
  rig.state().set_blend_mode_screen();
  rig.state().set_blend_mode_replace();
  EXPECT_EQ((std::vector<std::string>{rs(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR), rs(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR),
                                      rs(D3DRS_DESTBLEND, D3DBLEND_ONE), rs(D3DRS_SRCBLEND, D3DBLEND_ONE),
                                      rs(D3DRS_DESTBLEND, D3DBLEND_ZERO)}),
            ops(rig.recorder()));
  rig.recorder().clear_calls();
  rig.state().set_sampler_filter_mode_nearest();
  rig.state().set_sampler_address_u_mode_clamp();
  rig.state().set_sampler_address_v_mode_clamp();
  EXPECT_TRUE(rig.recorder().calls().empty());
  rig.state().set_sampler_filter_mode_linear();
  rig.state().set_sampler_address_u_mode_wrap();
  rig.state().set_sampler_address_v_mode_wrap();
  EXPECT_EQ((std::vector<std::string>{samp(D3DSAMP_MINFILTER, D3DTEXF_LINEAR), samp(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR),
                                      samp(D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP), samp(D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP)}),
            ops(rig.recorder()));
}

} // namespace
} // namespace kiv::zarn
