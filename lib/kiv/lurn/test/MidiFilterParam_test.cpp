#include "kiv/lurn/MidiFilterConvParam.h"
#include "kiv/lurn/MidiFilterConvParamSrc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using kiv::lurn::MidiEvent;
using kiv::lurn::MidiFilterConvParam;
using Src = kiv::lurn::MidiFilterConvParamSrc;

MidiEvent make_evt(int b0, int b1 = 0, int b2 = 0, int b3 = 0) {
  MidiEvent evt{};
  evt._timestamp = 1.25;
  evt._byte_arr[0] = std::uint8_t(b0);
  evt._byte_arr[1] = std::uint8_t(b1);
  evt._byte_arr[2] = std::uint8_t(b2);
  evt._byte_arr[3] = std::uint8_t(b3);
  return evt;
}

struct Step {
  std::vector<int> _bytes;
  std::optional<double> _val; // none: no value
  std::int32_t _midi_id = -1;
};

void run_steps(Src &src, const std::vector<Step> &step_list) {
  int k = 0;
  for (const Step &s : step_list) {
    std::int32_t midi_id = 77;
    double val = -5;
    const bool ok = src.process_midi_event(make_evt(s._bytes[0], s._bytes[1], s._bytes[2]), midi_id, val);
    ASSERT_EQ(ok, s._val.has_value()) << "step " << k;
    if (ok) {
      EXPECT_DOUBLE_EQ(val, *s._val) << "step " << k;
    }
    EXPECT_EQ(midi_id, s._midi_id) << "step " << k;
    ++k;
  }
}

Src make_src(Src::Type type, int target = 0) {
  Src src;
  src.set_type(type);
  src.set_cc_or_nrpn(target);
  return src;
}

TEST(MidiFilterParamSrc, FourteenBitController) {
  Src src = make_src(Src::Type_CC_14B, 1);
  EXPECT_TRUE(src.is_stateful());
  run_steps(src, {
                     {{0xB0, 1, 64}, 8192 / 16383.0},
                     {{0xB0, 33, 127}, 8319 / 16383.0},
                     {{0xB0, 1, 0}, 127 / 16383.0},
                     {{0xB0, 2, 5}, std::nullopt},
                     {{0x90, 1, 64}, std::nullopt},
                 });
}

TEST(MidiFilterParamSrc, NonRegisteredParameterNumber) {
  Src src = make_src(Src::Type_NRPN, 0x0102);
  run_steps(src, {
                     {{0xB0, 6, 100}, std::nullopt}, // nothing selected yet
                     {{0xB0, 99, 2}, std::nullopt},
                     {{0xB0, 98, 2}, std::nullopt},
                     {{0xB0, 6, 100}, 12800 / 16383.0},
                     {{0xB0, 97, 0}, 12799 / 16383.0},
                     {{0xB0, 38, 5}, 12677 / 16383.0}, // 99 × 128 + 5
                     {{0xB0, 96, 0}, 12678 / 16383.0},
                     {{0xB0, 7, 3}, std::nullopt},
                     // Another number selected: data entries give nothing.
                     {{0xB0, 98, 3}, std::nullopt},
                     {{0xB0, 6, 1}, std::nullopt},
                     {{0xB0, 96, 1}, std::nullopt},
                 });
  src.clear_buffers();
  run_steps(src, {
                     {{0xB3, 99, 2}, std::nullopt}, // selection shared by all channels
                     {{0xB0, 98, 2}, std::nullopt},
                     {{0xB0, 97, 0}, 1.0},
                     {{0xB0, 96, 0}, 0.0},
                 });
}

TEST(MidiFilterParamSrc, RegisteredParameterNumberUsesItsOwnSelectors) {
  Src src = make_src(Src::Type_RPN, 0);
  run_steps(src, {
                     {{0xB0, 101, 0}, std::nullopt},
                     {{0xB0, 100, 0}, std::nullopt},
                     {{0xB0, 6, 1}, 128 / 16383.0},
                     {{0xB0, 99, 1}, std::nullopt}, // NRPN selector: ignored
                     {{0xB0, 6, 2}, 256 / 16383.0},
                 });
}

TEST(MidiFilterParamSrc, ProgramsBanksPressureAndPitch) {
  Src bank = make_src(Src::Type_PC_BANK);
  run_steps(bank, {{{0xB0, 0, 1}, std::nullopt}, {{0xC0, 5, 0}, 133 / 16383.0}});
  Src pc = make_src(Src::Type_PC);
  run_steps(pc, {{{0xC2, 127, 0}, 1.0}, {{0xB2, 0, 1}, std::nullopt}});
  Src pressure = make_src(Src::Type_PRESSURE);
  run_steps(pressure, {{{0xD0, 64, 0}, 64 / 127.0}, {{0xA0, 60, 64}, std::nullopt}});
  Src pitch = make_src(Src::Type_PITCH);
  run_steps(pitch, {{{0xE0, 0, 64}, 8192 / 16383.0}, {{0xE0, 127, 127}, 1.0}});
  Src cc = make_src(Src::Type_CC_7B, 7);
  run_steps(cc, {{{0xB0, 7, 127}, 1.0}, {{0xB0, 8, 127}, std::nullopt}});
}

TEST(MidiFilterParamSrc, NoteSourcesGiveTheNoteIdentity) {
  Src off_velo = make_src(Src::Type_NOTE_OFF_VELO);
  run_steps(off_velo, {
                          {{0x91, 60, 0}, 0.0, 1 * 256 + 60},
                          {{0x81, 60, 64}, 64 / 127.0, 1 * 256 + 60},
                          {{0xB1, 123, 127}, 1.0, 1 * 256 + 123},
                          {{0x91, 60, 10}, std::nullopt},
                      });
  Src on_chn = make_src(Src::Type_NOTE_ON_CHN);
  on_chn.set_chn_alter(3);
  run_steps(on_chn, {{{0x91, 60, 10}, 3 / 15.0, 3 * 256 + 60}, {{0x81, 60, 10}, std::nullopt}});
  Src any_note = make_src(Src::Type_NOTE_NOTE);
  run_steps(any_note, {{{0x8F, 127, 0}, 1.0, 15 * 256 + 127}, {{0x9F, 0, 1}, 0.0, 15 * 256}});
  Src aftert = make_src(Src::Type_AFTERT);
  run_steps(aftert, {{{0xA2, 61, 127}, 1.0, 2 * 256 + 61}, {{0xD2, 61, 0}, std::nullopt}});
}

TEST(MidiFilterParamSrc, NoteSourcesReactToTheirMessagesOnly) {
  // Per message: note-on, note-on at velocity 0, note-off, all notes off,
  // all sound off, volume, polyphonic pressure, channel pressure, pitch bend.
  const std::vector<std::vector<int>> msg_list = {{0x92, 60, 100}, {0x92, 60, 0},  {0x82, 60, 30},
                                                  {0xB2, 123, 5},  {0xB2, 120, 6}, {0xB2, 7, 64},
                                                  {0xA2, 60, 90},  {0xD2, 70, 0},  {0xE2, 1, 2}};
  struct Case {
    Src::Type _type;
    const char *_pattern; // 'x': a value, '.': nothing
  };
  const Case case_arr[] = {
      {Src::Type_NOTE_CHN, "xxx......"},      {Src::Type_NOTE_NOTE, "xxx......"},
      {Src::Type_NOTE_VELO, "xxx......"},     {Src::Type_NOTE_ON_CHN, "x........"},
      {Src::Type_NOTE_ON_NOTE, "x........"},  {Src::Type_NOTE_ON_VELO, "x........"},
      {Src::Type_NOTE_OFF_CHN, ".xxxx...."},  {Src::Type_NOTE_OFF_NOTE, ".xxxx...."},
      {Src::Type_NOTE_OFF_VELO, ".xxxx...."}, {Src::Type_AFTERT, "......x.."},
  };
  for (const Case &c : case_arr) {
    Src src = make_src(c._type);
    for (size_t m = 0; m < msg_list.size(); ++m) {
      SCOPED_TRACE(testing::Message() << "type " << c._type << ", message " << m);
      const std::vector<int> &b = msg_list[m];
      std::int32_t midi_id = 77;
      double val = -5;
      const bool ok = src.process_midi_event(make_evt(b[0], b[1], b[2]), midi_id, val);
      ASSERT_EQ(ok, c._pattern[m] == 'x');
      if (!ok) {
        EXPECT_EQ(midi_id, -1);
        continue;
      }
      EXPECT_EQ(midi_id, 2 * 256 + b[1]);
      switch (c._type) {
      case Src::Type_NOTE_CHN:
      case Src::Type_NOTE_ON_CHN:
      case Src::Type_NOTE_OFF_CHN:
        EXPECT_EQ(val, 2 / 15.0);
        break;
      case Src::Type_NOTE_NOTE:
      case Src::Type_NOTE_ON_NOTE:
      case Src::Type_NOTE_OFF_NOTE:
        EXPECT_EQ(val, b[1] / 127.0);
        break;
      default:
        EXPECT_EQ(val, b[2] / 127.0);
        break;
      }
    }
  }
}

TEST(MidiFilterParamSrc, NoteValuesAreTheExactQuotients) {
  Src note = make_src(Src::Type_NOTE_NOTE);
  Src velo = make_src(Src::Type_NOTE_ON_VELO);
  Src chn = make_src(Src::Type_NOTE_ON_CHN);
  for (int k = 0; k < 128; ++k) {
    std::int32_t midi_id = -1;
    double val = -5;
    ASSERT_TRUE(note.process_midi_event(make_evt(0x80, k, 0), midi_id, val));
    ASSERT_EQ(val, k / 127.0) << k;
    // Data bytes are kept to 7 bits.
    ASSERT_TRUE(note.process_midi_event(make_evt(0x80, k | 0x80, 0), midi_id, val));
    ASSERT_EQ(val, k / 127.0) << k;
    if (k > 0) {
      ASSERT_TRUE(velo.process_midi_event(make_evt(0x90, 1, k), midi_id, val));
      ASSERT_EQ(val, k / 127.0) << k;
    }
  }
  for (int c = 0; c < 16; ++c) {
    std::int32_t midi_id = -1;
    double val = -5;
    ASSERT_TRUE(chn.process_midi_event(make_evt(0x90 | c, 1, 1), midi_id, val));
    ASSERT_EQ(val, c / 15.0) << c;
  }
}

TEST(MidiFilterParamSrc, ChannelsOutsideTheMaskGiveNothing) {
  for (int type = 0; type < Src::Type_NBR_ELT; ++type) {
    Src src = make_src(Src::Type(type), 1);
    src.set_chn_filter(0x0001);
    for (const std::vector<int> &b : std::vector<std::vector<int>>{
             {0x91, 60, 64}, {0x81, 60, 64}, {0xA1, 60, 64}, {0xB1, 1, 64}, {0xC1, 5, 0}, {0xD1, 5, 0}, {0xE1, 0, 64}}) {
      std::int32_t midi_id = 0;
      double val = 0;
      EXPECT_FALSE(src.process_midi_event(make_evt(b[0], b[1], b[2]), midi_id, val)) << type;
      EXPECT_EQ(midi_id, -1);
    }
    // Data bytes out of place or out of range never break a source.
    for (int b0 = 0; b0 < 256; b0 += 7) {
      std::int32_t midi_id = 0;
      double val = 0;
      if (src.process_midi_event(make_evt(b0, 255, 200), midi_id, val)) {
        EXPECT_GE(val, 0.0);
        EXPECT_LE(val, 1.0);
      }
    }
  }
}

TEST(MidiFilterParamSrc, StatusMaskCoversEveryMessageThatMatters) {
  // A message whose kind lies outside the mask neither gives a value nor
  // changes the state; the conversion filter skips such sources.
  for (int type = 0; type < Src::Type_NBR_ELT; ++type) {
    Src src = make_src(Src::Type(type), 1);
    const int mask = src.get_status_mask();
    Src probe = make_src(Src::Type(type), 1);
    for (int status = 0x80; status < 0x100; ++status) {
      if (((mask >> ((status >> 4) - 8)) & 1) != 0) {
        continue;
      }
      for (int d1 = 0; d1 < 128; d1 += 3) {
        std::int32_t midi_id = 0;
        double val = 0;
        EXPECT_FALSE(probe.process_midi_event(make_evt(status, d1, 99), midi_id, val)) << type << " " << status;
      }
    }
    // The state stayed as it was: same answers as an untouched source.
    for (const std::vector<int> &b : std::vector<std::vector<int>>{{0xB0, 1, 64}, {0xC0, 5, 0}, {0xB0, 6, 3}}) {
      std::int32_t id_a = 0, id_b = 0;
      double val_a = -1, val_b = -1;
      EXPECT_EQ(src.process_midi_event(make_evt(b[0], b[1], b[2]), id_a, val_a),
                probe.process_midi_event(make_evt(b[0], b[1], b[2]), id_b, val_b));
      EXPECT_EQ(val_a, val_b);
    }
  }
}

class CurveSquare : public kiv::lurn::MidiFilterCurveInterface {
protected:
  MidiFilterCurveInterface *do_clone() const override { return new CurveSquare(*this); }
  double do_apply_curve(double val) const override { return val * val; }
};

TEST(MidiFilterParam, MapsOntoTheRangeThroughTheCurve) {
  MidiFilterConvParam param;
  EXPECT_FALSE(param.is_valid());
  param.set_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, 1, -1.0, 1.0);
  param.set_source(make_src(Src::Type_NOTE_ON_VELO));
  EXPECT_TRUE(param.is_valid());
  std::int32_t midi_id = 0;
  double val = 0;
  ASSERT_TRUE(param.process_midi_event(make_evt(0x90, 60, 127), midi_id, val));
  EXPECT_DOUBLE_EQ(val, 1.0);
  EXPECT_EQ(midi_id, 60);
  MidiFilterConvParam zero_velo(param);
  Src note_velo = make_src(Src::Type_NOTE_VELO);
  zero_velo.set_source(note_velo);
  ASSERT_TRUE(zero_velo.process_midi_event(make_evt(0x80, 60, 0), midi_id, val));
  EXPECT_DOUBLE_EQ(val, -1.0);

  CurveSquare curve;
  param.set_curve(&curve);
  MidiFilterConvParam copy(param);
  param.set_curve(nullptr);
  ASSERT_TRUE(copy.process_midi_event(make_evt(0x90, 60, 127), midi_id, val));
  EXPECT_DOUBLE_EQ(val, 1.0);
  Src half = make_src(Src::Type_PITCH);
  copy.set_source(half);
  ASSERT_TRUE(copy.process_midi_event(make_evt(0xE0, 0, 0), midi_id, val));
  EXPECT_DOUBLE_EQ(val, -1.0);
  MidiFilterConvParam::ParamDetails det;
  copy.get_param(det);
  EXPECT_EQ(det._index, 1);
  EXPECT_EQ(det._val_min, -1.0);
}

TEST(MidiFilterParam, SameParameterIgnoresTheElementOfNoteScopes) {
  MidiFilterConvParam a;
  MidiFilterConvParam b;
  a.set_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, 2, 0, 1);
  b.set_param(kiv::smev::ParamScope_DATA_NOTE_IN, 5, 2, 0, 1);
  EXPECT_TRUE(a.is_same_param(b));
  a.set_param(kiv::smev::ParamScope_AUDIO_IN, 0, 2, 0, 1);
  b.set_param(kiv::smev::ParamScope_AUDIO_IN, 5, 2, 0, 1);
  EXPECT_FALSE(a.is_same_param(b));
  b.set_param(kiv::smev::ParamScope_AUDIO_IN, 0, 2, 3, 4);
  EXPECT_TRUE(a.is_same_param(b));
  b.set_param(kiv::smev::ParamScope_AUDIO_IN, 0, 3, 0, 1);
  EXPECT_FALSE(a.is_same_param(b));
}

} // namespace
