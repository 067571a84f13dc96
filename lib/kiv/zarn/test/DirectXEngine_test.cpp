#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/test/RenderRig.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;
using test::open_state;


// A recording engine on a 64 × 48 memory window.
class EngineRig {
public:
  explicit EngineRig(const D3DCAPS9 &caps = test::soft_caps()) : _rig(caps), _window(64, 48), _engine(_window) {}
  DirectXEngine &engine() { return _engine; }
  RecordingDevice &device() { return *_rig.system().get_last_device(); }
  RecordingSystem &system() { return _rig.system(); }
  MemoryPresenter &window() { return _window; }

private:
  test::RecordingRig _rig;
  MemoryPresenter _window;
  DirectXEngine _engine;
};

// An image of w × h opaque pixels of one colour, uploaded by the engine.
Image make_image(DirectXEngine &engine, unsigned int w, unsigned int h, uint32_t word, const Image::Conf &conf) {
  Image image;
  engine.prepare(image, w, h);
  auto *buffer = new PixArgbLE[static_cast<size_t>(image._scanline_width) * image._tex_height]();
  for (unsigned int y = 0; y < h; ++y) {
    for (unsigned int x = 0; x < w; ++x) {
      buffer[y * image._scanline_width + x] = PixArgbLE(word >> 24, word >> 16 & 0xFF, word >> 8 & 0xFF, word & 0xFF);
    }
  }
  engine.create(image, buffer, conf, true);
  return image;
}

TEST(DirectXEngine, CreationLogsItsAttemptAndSuccess) {
  kiv::test::LogCapture log;
  EngineRig rig;
  EXPECT_TRUE(log.contains("ctor: Trying to initialise the device with flags 0x50..."));
  EXPECT_TRUE(log.contains("ctor: Device successfully created."));
  EXPECT_TRUE(log.contains("--- Graphic adapter ---"));
  EXPECT_EQ((std::vector<uint32_t>{0x50}), rig.system().get_create_flags());
}

TEST(DirectXEngine, TheSoftSystemNamesItsAdapterInEightLines) {
  Direct3d::use_instance().create();
  MemoryPresenter window(8, 8);
  kiv::test::LogCapture log;
  {
    DirectXEngine engine(window);
    EXPECT_NE(nullptr, dynamic_cast<SoftDevice *>(engine.get_d3d_device()));
  }
  Direct3d::use_instance().release();
  EXPECT_TRUE(log.contains("Driver        : kiv software rasterizer"));
  EXPECT_TRUE(log.contains("DriverVersion : 0x0000000000000000"));
  EXPECT_TRUE(log.contains("VendorId      : 0x00000000"));
  EXPECT_TRUE(log.contains("Revision      : 0x00000000"));
  // Without a render system no engine can be made.
  EXPECT_THROW(DirectXEngine engine(window), std::runtime_error);
}

TEST(DirectXEngine, ADeviceThatRefusesGivesThreeAttemptsAndARuntimeError) {
  test::RecordingRig rig(test::soft_caps());
  rig.system().set_create_result(D3DERR_NOTAVAILABLE);
  MemoryPresenter window(8, 8);
  kiv::test::LogCapture log;
  try {
    DirectXEngine engine(window);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ("kiv::zarn::DirectXEngine::ctor: CreateDevice() failed.", e.what());
  }
  EXPECT_EQ((std::vector<uint32_t>{0x50, 0x80, 0x20}), rig.system().get_create_flags());
  EXPECT_TRUE(log.contains("ctor: Trying to initialise the device with flags 0x80..."));
  EXPECT_TRUE(log.contains("ctor: Trying to initialise the device with flags 0x20..."));
  for (const char *line : {"ctor: CreateDevice() attempts #0 failed, returning 0x8876086A.",
                           "ctor: CreateDevice() attempts #1 failed, returning 0x8876086A.",
                           "ctor: CreateDevice() attempts #2 failed, returning 0x8876086A.",
                           "ctor: All CreateDevice() attempts failed, returning 0x8876086A."}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
}

TEST(DirectXEngine, ARectangleIsSentAsTheShiftedFanAndCoversItsPixels) {
  EngineRig rig;
  rig.engine().update_context(nullptr, Size(64, 48), open_state(5, 5));
  rig.device().clear_calls();
  rig.engine().fill(Rect(10, 20, 30, 20), Color(0.5f, 1.0f, 0.0f, 0.0f));
  const RecordingDevice::Call *draw = nullptr;
  for (const auto &c : rig.device().calls()) {
    if (c._op == "DrawPrimitiveUP") {
      draw = &c;
    }
  }
  ASSERT_NE(nullptr, draw);
  EXPECT_EQ((std::vector<float>{14.5f, 24.5f, 44.5f, 24.5f, 44.5f, 44.5f, 14.5f, 44.5f}), draw->_xy);
  EXPECT_EQ((std::vector<uint32_t>{0x7F7F0000u, 0x7F7F0000u, 0x7F7F0000u, 0x7F7F0000u}), draw->_color);
  EXPECT_EQ(2u, draw->_b);
  EXPECT_EQ(20u, draw->_c);
  const Surface &bb = *rig.device().get_back_buffer();
  EXPECT_EQ(0xFFFF8080u, bb.at(15, 25));
  EXPECT_EQ(0xFFFF8080u, bb.at(44, 44));
  EXPECT_EQ(0xFFFFFFFFu, bb.at(14, 25));
  EXPECT_EQ(0xFFFFFFFFu, bb.at(45, 44));
  EXPECT_EQ(0xFFFFFFFFu, bb.at(15, 45));
}

TEST(DirectXEngine, DeviceColoursArePremultipliedAndClamped) {
  EXPECT_EQ(0x7F7F0000u, to_device_color(Color(0.5f, 1.0f, 0.0f, 0.0f)));
  EXPECT_EQ(0xFFFFFFFFu, to_device_color(1.0f));
  EXPECT_EQ(0x7F7F7F7Fu, to_device_color(0.5f));
  // Out of range and NaN channels do not wrap.
  EXPECT_EQ(0xFFFF0000u, to_device_color(Color(1.1f, 1.1f, -0.5f, NAN)));
  EXPECT_EQ(0u, to_device_color(NAN));
  EXPECT_EQ(0xFFFFFFFFu, to_device_color(3.0f));
}

TEST(DirectXEngine, PathFillsNeedThreePointsAndStrokesDrawNothing) {
  EngineRig rig;
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  rig.device().clear_calls();
  kiv::zarw::Path line;
  line.move_to(Point(1, 1));
  line.line_to(Point(20, 20));
  rig.engine().fill(line, Color(1.0f, 0.0f, 0.0f, 0.0f));
  rig.engine().stroke(line, Color(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(0, rig.device().count("DrawPrimitiveUP"));
  kiv::zarw::Path triangle = line;
  triangle.line_to(Point(1, 20));
  rig.engine().fill(triangle, Color(1.0f, 0.0f, 0.0f, 0.0f));
  rig.engine().stroke(triangle, Color(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(1, rig.device().count("DrawPrimitiveUP"));
  EXPECT_EQ(0xFF000000u, rig.device().get_back_buffer()->at(3, 15));
}

TEST(DirectXEngine, TextureDrawsSendAlphaAsPremultipliedWhite) {
  EngineRig rig;
  Image image = make_image(rig.engine(), 4, 4, 0xFF204060u, Image::Conf{});
  ASSERT_FALSE(image.empty());
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  rig.device().clear_calls();
  const Quad src(Rect(0, 0, 1, 1));
  rig.engine().draw(image, Quad(Rect(0, 0, 4, 4)), src, 1.0f);
  rig.engine().draw(image, Quad(Rect(8, 0, 4, 4)), src, 0.5f);
  std::vector<uint32_t> colours;
  for (const auto &c : rig.device().calls()) {
    if (c._op == "DrawPrimitiveUP") {
      colours.push_back(c._color[0]);
      EXPECT_EQ(28u, c._c);
    }
  }
  EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFFu, 0x7F7F7F7Fu}), colours);
  EXPECT_EQ(0xFF204060u, rig.device().get_back_buffer()->at(1, 1));
  // The texture is unbound after each draw.
  EXPECT_EQ("SetTexture", rig.device().calls().back()._op);
  EXPECT_EQ(0u, rig.device().calls().back()._b);
}

TEST(DirectXEngine, PrepareSizesTexturesByTheStrategy) {
  {
    EngineRig rig(test::pow2_caps());
    Image image;
    rig.engine().prepare(image, 100, 50);
    EXPECT_EQ(128u, image._tex_width);
    EXPECT_EQ(64u, image._tex_height);
    EXPECT_EQ(128u, image._scanline_width);
  }
  {
    EngineRig rig;
    Image image;
    rig.engine().prepare(image, 100, 50);
    EXPECT_EQ(100u, image._tex_width);
    EXPECT_EQ(50u, image._tex_height);
    EXPECT_EQ(128u, image._scanline_width);
  }
  EXPECT_EQ(0u, DirectXEngine::get_next_pot(0));
  EXPECT_EQ(1u, DirectXEngine::get_next_pot(1));
  EXPECT_EQ(8u, DirectXEngine::get_next_pot(5));
  EXPECT_EQ(64u, DirectXEngine::get_next_pot(64));
  EXPECT_EQ(0u, DirectXEngine::get_next_pot(0x80000001u));
}

TEST(DirectXEngine, RepeatingImagesWithoutWrappingAreTiledBySoftware) {
  EngineRig rig(test::pow2_caps());
  const Image::Conf repeat_x{SprungMode_REPEAT, SprungMode_DISTEND, FilterMode_NEAREST};
  const Image wide = make_image(rig.engine(), 100, 64, 0xFF000000u, repeat_x);
  EXPECT_FLOAT_EQ(100.0f / 128.0f, wide._tex_s);
  EXPECT_TRUE(wide._software_wrap_repeat_x_flag);
  const Image fitting = make_image(rig.engine(), 64, 64, 0xFF000000u, repeat_x);
  EXPECT_FLOAT_EQ(1.0f, fitting._tex_s);
  EXPECT_FALSE(fitting._software_wrap_repeat_x_flag);
  // The other axis cannot wrap either.
  EXPECT_TRUE(fitting._software_wrap_repeat_y_flag);
  const Image plain = make_image(rig.engine(), 100, 50, 0xFF000000u, Image::Conf{});
  EXPECT_FLOAT_EQ(100.0f / 128.0f, plain._tex_s);
  EXPECT_FLOAT_EQ(50.0f / 64.0f, plain._tex_t);
  EXPECT_FALSE(plain._software_wrap_repeat_x_flag || plain._software_wrap_repeat_y_flag);
  EngineRig npot;
  const Image any = make_image(npot.engine(), 100, 50, 0xFF000000u, repeat_x);
  EXPECT_FLOAT_EQ(1.0f, any._tex_s);
  EXPECT_FALSE(any._software_wrap_repeat_x_flag || any._software_wrap_repeat_y_flag);
}

TEST(DirectXEngine, ALostDeviceDrawsNothingUntilAPresentResetsIt) {
  EngineRig rig;
  DirectXEngine &engine = rig.engine();
  engine.update_context(nullptr, Size(64, 48), open_state());
  engine.fill(Rect(0, 0, 64, 48), Color(1.0f, 0.0f, 0.0f, 0.0f));
  rig.device().simulate_device_lost(1);
  EXPECT_FALSE(engine.present());
  EXPECT_FALSE(engine.begin_scene());
  rig.device().clear_calls();
  engine.update_context(nullptr, Size(64, 48), open_state());
  engine.fill(Rect(0, 0, 10, 10), Color(1.0f, 1.0f, 0.0f, 0.0f));
  engine.end_scene();
  EXPECT_TRUE(rig.device().calls().empty());
  // The first present's check took the one "lost"; this one finds "not reset".
  EXPECT_TRUE(engine.present());
  EXPECT_EQ(1, rig.device().count("Reset"));
  EXPECT_TRUE(engine.begin_scene());
  engine.end_scene();
  // The default state is back: the back buffer is white.
  EXPECT_EQ(0xFFFFFFFFu, rig.device().get_back_buffer()->at(5, 5));
  EXPECT_EQ(1, rig.device().count("SetTransform"));
  engine.update_context(nullptr, Size(64, 48), open_state());
  engine.fill(Rect(0, 0, 10, 10), Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(0xFF0000FFu, rig.device().get_back_buffer()->at(5, 5));
  EXPECT_FALSE(engine.present());
  EXPECT_EQ(0xFF0000FFu, rig.window().get_frame_pixel(5, 5));
}

TEST(DirectXEngine, ARefusedResetStaysLostAndIsRetriedAtEveryPresent) {
  EngineRig rig;
  rig.device().set_refuse_reset(true);
  rig.device().simulate_device_lost(0);
  EXPECT_FALSE(rig.engine().present());
  EXPECT_FALSE(rig.engine().present());
  EXPECT_FALSE(rig.engine().begin_scene());
  EXPECT_EQ(2, rig.device().count("Reset"));
  rig.device().set_refuse_reset(false);
  EXPECT_TRUE(rig.engine().present());
  EXPECT_TRUE(rig.engine().begin_scene());
}

TEST(DirectXEngine, AResizeToZeroChangesNothingAndAnotherSizeResets) {
  EngineRig rig;
  rig.engine().hwnd_size_changed(0, 30);
  rig.engine().hwnd_size_changed(30, -1);
  EXPECT_EQ(0, rig.device().count("Reset"));
  EXPECT_EQ(64u, rig.device().get_back_buffer()->get_width());
  rig.engine().hwnd_size_changed(64, 48);
  EXPECT_EQ(0, rig.device().count("Reset"));
  rig.engine().hwnd_size_changed(32, 16);
  EXPECT_EQ(1, rig.device().count("Reset"));
  EXPECT_EQ(32u, rig.device().get_back_buffer()->get_width());
  EXPECT_EQ(16u, rig.device().get_back_buffer()->get_height());
  EXPECT_TRUE(rig.engine().begin_scene());
}

TEST(DirectXEngine, ReadContextResizesTheBitmapAndCopiesTheTarget) {
  EngineRig rig;
  rig.engine().update_context(nullptr, Size(20, 10), open_state());
  rig.engine().fill(Rect(2, 3, 1, 1), Color(1.0f, 0.0f, 1.0f, 0.0f));
  Bitmap bitmap;
  bitmap.resize(3, 3);
  rig.engine().read_context(bitmap);
  ASSERT_EQ(20u, bitmap.get_width());
  ASSERT_EQ(10u, bitmap.get_height());
  EXPECT_EQ(0xFF00FF00u, bitmap(2, 3).word());
  EXPECT_EQ(0xFFFFFFFFu, bitmap(3, 3).word());
}

TEST(DirectXEngine, DebugFillPaintsMagentaWithTheScissorOffThenOn) {
  EngineRig rig;
  GraphicState state = open_state(2, 2);
  state._global_clip_rect = Rect(0, 0, 4, 4);
  rig.engine().update_context(nullptr, Size(64, 48), state);
  rig.device().clear_calls();
  rig.engine().debug_fill(Rect(10, 10, 5, 5));
  const auto &calls = rig.device().calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ("SetRenderState", calls.front()._op);
  EXPECT_EQ(static_cast<uint32_t>(D3DRS_SCISSORTESTENABLE), calls.front()._a);
  EXPECT_EQ(0u, calls.front()._b);
  EXPECT_EQ(static_cast<uint32_t>(D3DRS_SCISSORTESTENABLE), calls.back()._a);
  EXPECT_EQ(1u, calls.back()._b);
  EXPECT_EQ(0xFFFF00FFu, rig.device().get_back_buffer()->at(10, 10));
  EXPECT_EQ(0xFFFF00FFu, rig.device().get_back_buffer()->at(14, 14));
  EXPECT_EQ(0xFFFFFFFFu, rig.device().get_back_buffer()->at(15, 15));
}

void program_body(ShaderFloat4 &result, const ShaderFloat4 &color, const ShaderTexture &, const ShaderFloat4 &,
                  const ShaderFloat4 &) {
  result = color;
}

TEST(DirectXEngine, AFragmentProgramMakesNoDeviceObjectAndIsSwitchedOffOnce) {
  EngineRig rig;
  rig.device().clear_calls();
  unsigned int program = 77;
  rig.engine().create(program, program_body);
  EXPECT_EQ(77u, program);
  EXPECT_TRUE(rig.device().calls().empty());
  GraphicState with = open_state();
  with._fragment_program_proc = program_body;
  rig.engine().update_context(nullptr, Size(64, 48), with);
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  EXPECT_EQ(1, rig.device().count("SetPixelShader"));
}

TEST(DirectXEngine, TexturesBeyondTheDeviceLeaveTheImageEmptyWithOneLogLine) {
  EngineRig rig;
  kiv::test::LogCapture log;
  Image image;
  rig.engine().prepare(image, 16385, 2);
  rig.engine().create(image, new PixArgbLE[16416 * 2](), Image::Conf{}, true);
  EXPECT_TRUE(image.empty());
  EXPECT_EQ(1u, log.lines().size());
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  rig.device().clear_calls();
  rig.engine().draw(image, Quad(Rect(0, 0, 4, 4)), Quad(Rect(0, 0, 1, 1)), 1.0f);
  EXPECT_TRUE(rig.device().calls().empty());
}

TEST(DirectXEngine, BadCoordinatesNeverWriteOutsideTheTarget) {
  EngineRig rig;
  const Image image = make_image(rig.engine(), 4, 4, 0xFF000000u, Image::Conf{});
  GraphicState state = open_state();
  state._global_clip_rect = Rect(NAN, 1e30f, -5, INFINITY);
  rig.engine().update_context(nullptr, Size(64, 48), state);
  rig.engine().update_context(nullptr, Size(64, 48), open_state(1e30f, NAN));
  const float nan = NAN;
  for (const Rect &r : {Rect(nan, 0, 10, 10), Rect(-1e30f, -1e30f, 2e30f, 2e30f), Rect(0, 0, INFINITY, 5)}) {
    rig.engine().fill(r, Color(1.0f, 0.0f, 0.0f, 0.0f));
    rig.engine().draw(image, Quad(r), Quad(Rect(nan, 1e30f, -1e30f, 1)), 1.0f);
  }
  rig.engine().update_context(nullptr, Size(64, 48), open_state());
  rig.engine().fill(Rect(-1e30f, -1e30f, 2e30f, 2e30f), Color(1.0f, 0.0f, 0.0f, 1.0f));
  rig.engine().draw(image, Quad(Rect(-1e30f, -1e30f, 2e30f, 2e30f)), Quad(Rect(nan, 1e30f, -1e30f, 1)), 1.0f);
  EXPECT_EQ(0xFF000000u, rig.device().get_back_buffer()->at(63, 47));
}

TEST(DirectXEngine, AHandleThatOutlivesItsEngineOnlyDropsItsCount) {
  Image survivor;
  {
    EngineRig rig;
    survivor = make_image(rig.engine(), 4, 4, 0xFF000000u, Image::Conf{});
    ASSERT_FALSE(survivor.empty());
    EXPECT_NE(nullptr, survivor._data_ref->_texture_ptr);
  }
  EXPECT_EQ(nullptr, survivor._data_ref->_texture_ptr);
  EXPECT_EQ(0u, survivor.release());
}


} // namespace
} // namespace kiv::zarn
