#include "kiv/tessor/client/mp/AuxPort.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using kiv::tessor::client::mp::AuxPort;
using kiv::tessor::client::prefs::AudioConfig;
using Bytes = std::vector<std::uint8_t>;
using Out = kiv::util::BinaryStreamOutputBase;
using In = kiv::util::BinaryStreamInput;

Bytes encode(const std::function<void(Out &)> &fn) {
  Bytes b;
  kiv::util::BinaryStreamOutput out(b);
  fn(out);
  return b;
}

AudioConfig config(int seed) {
  AudioConfig c;
  c._audio_engine = "eng" + std::to_string(seed);
  c._input_device = "<None>";
  c._output_device = "out";
  c._sample_freq = 44100.0 + seed;
  c._latency = 512;
  c._sup_latency = seed;
  c._io_pin_conf[AudioConfig::Dir_OUT] = {{0, 1}, {static_cast<std::int32_t>(seed)}};
  return c;
}

struct Case {
  AuxPort::MsgType type;
  std::function<void(Out &)> write;
  // Reads the fields after the code and checks them; returns the read's result.
  std::function<int(In &)> read_and_check;
};

std::vector<Case> all_cases() {
  using A = AuxPort;
  const AudioConfig c1 = config(1);
  const AudioConfig c2 = config(2);
  auto none = [](In &) { return 0; };
  return {
      {A::MsgType_CREATE, [](Out &o) { A::write_create(o, "user", 7); },
       [](In &in) {
         std::string u;
         std::int32_t t = 0;
         const int r = A::read_create(u, t, in);
         EXPECT_EQ(u, "user");
         EXPECT_EQ(t, 7);
         return r;
       }},
      {A::MsgType_PRE_RELEASE, [](Out &o) { A::write_pre_release(o); }, none},
      {A::MsgType_PRE_RELEASE_ACK, [](Out &o) { A::write_ack(o, A::MsgType_PRE_RELEASE_ACK); }, none},
      {A::MsgType_RELEASE, [](Out &o) { A::write_release(o); }, none},
      {A::MsgType_RELEASE_ACK, [](Out &o) { A::write_ack(o, A::MsgType_RELEASE_ACK); }, none},
      {A::MsgType_TERMINATE, [](Out &o) { A::write_terminate(o); }, none},
      {A::MsgType_TERMINATE_ACK, [](Out &o) { A::write_ack(o, A::MsgType_TERMINATE_ACK); }, none},
      {A::MsgType_BEGIN_SCAN, [](Out &o) { A::write_begin_scan(o); }, none},
      {A::MsgType_END_SCAN, [](Out &o) { A::write_end_scan(o); }, none},
      {A::MsgType_BEGIN_PLUGIN, [](Out &o) { A::write_begin_plugin(o, "lib.so"); },
       [](In &in) {
         std::string s;
         const int r = A::read_begin_plugin(s, in);
         EXPECT_EQ(s, "lib.so");
         return r;
       }},
      {A::MsgType_END_PLUGIN, [](Out &o) { A::write_end_plugin(o, true); },
       [](In &in) {
         bool b = false;
         const int r = A::read_end_plugin(b, in);
         EXPECT_TRUE(b);
         return r;
       }},
      {A::MsgType_REFRESH, [](Out &o) { A::write_refresh(o, "a.so", 0.5f); },
       [](In &in) {
         std::string s;
         float f = 0;
         const int r = A::read_refresh(s, f, in);
         EXPECT_EQ(s, "a.so");
         EXPECT_EQ(f, 0.5f);
         return r;
       }},
      {A::MsgType_VALIDATE, [](Out &o) { A::write_validate(o, "b.so", 0.25f); },
       [](In &in) {
         std::string s;
         float f = 0;
         const int r = A::read_validate(s, f, in);
         EXPECT_EQ(s, "b.so");
         EXPECT_EQ(f, 0.25f);
         return r;
       }},
      {A::MsgType_PING, [](Out &o) { A::write_ping(o); }, none},
      {A::MsgType_INIT_PLAYER, [c1](Out &o) { A::write_init_player(o, c1); },
       [c1](In &in) {
         AudioConfig c;
         const int r = A::read_init_player(c, in);
         EXPECT_EQ(c, c1);
         return r;
       }},
      {A::MsgType_RESTORE_PLAYER, [](Out &o) { A::write_restore_player(o); }, none},
      {A::MsgType_SET_PLAYER_AUDIO_CONFIG, [c2](Out &o) { A::write_set_player_audio_config(o, c2); },
       [c2](In &in) {
         AudioConfig c;
         const int r = A::read_set_player_audio_config(c, in);
         EXPECT_EQ(c, c2);
         return r;
       }},
      {A::MsgType_CREATE_PLAYER, [](Out &o) { A::write_create_player(o, "k", "s"); },
       [](In &in) {
         std::string k, s;
         const int r = A::read_create_player(k, s, in);
         EXPECT_EQ(k, "k");
         EXPECT_EQ(s, "s");
         return r;
       }},
      {A::MsgType_RELEASE_PLAYER, [](Out &o) { A::write_release_player(o, "k"); },
       [](In &in) {
         std::string k;
         const int r = A::read_release_player(k, in);
         EXPECT_EQ(k, "k");
         return r;
       }},
      {A::MsgType_PLAYER_SEEK, [](Out &o) { A::write_player_seek(o, "k", -5); },
       [](In &in) {
         std::string k;
         std::int64_t p = 0;
         const int r = A::read_player_seek(k, p, in);
         EXPECT_EQ(k, "k");
         EXPECT_EQ(p, -5);
         return r;
       }},
      {A::MsgType_PLAYER_PLAY, [](Out &o) { A::write_player_play(o, "p"); },
       [](In &in) {
         std::string k;
         const int r = A::read_player_play(k, in);
         EXPECT_EQ(k, "p");
         return r;
       }},
      {A::MsgType_PLAYER_STOP, [](Out &o) { A::write_player_stop(o, "q"); },
       [](In &in) {
         std::string k;
         const int r = A::read_player_stop(k, in);
         EXPECT_EQ(k, "q");
         return r;
       }},
      {A::MsgType_PLAYER_SAMPLE_READY, [](Out &o) { A::write_player_sample_ready(o, "k", 1LL << 40); },
       [](In &in) {
         std::string k;
         std::int64_t v = 0;
         const int r = A::read_player_sample_ready(k, v, in);
         EXPECT_EQ(k, "k");
         EXPECT_EQ(v, 1LL << 40);
         return r;
       }},
      {A::MsgType_PLAYER_SAMPLE_LOAD_PROGRESS, [](Out &o) { A::write_player_sample_load_progress(o, "k", 3, 9); },
       [](In &in) {
         std::string k;
         std::int64_t a = 0, b = 0;
         const int r = A::read_player_sample_load_progress(k, a, b, in);
         EXPECT_EQ(k, "k");
         EXPECT_EQ(a, 3);
         EXPECT_EQ(b, 9);
         return r;
       }},
      {A::MsgType_OPEN_ASIO_CONTROL_PANEL, [](Out &o) { A::write_open_asio_control_panel(o, -2, 0xCAFEBABEu); },
       [](In &in) {
         std::int32_t a = 0;
         std::uint32_t h = 0;
         const int r = A::read_open_asio_control_panel(a, h, in);
         EXPECT_EQ(a, -2);
         EXPECT_EQ(h, 0xCAFEBABEu);
         return r;
       }},
      {A::MsgType_AUDIO_CONFIG_MODIFIED, [c1, c2](Out &o) { A::write_audio_config_modified(o, c1, c2); },
       [c1, c2](In &in) {
         AudioConfig a, b;
         const int r = A::read_audio_config_modified(a, b, in);
         EXPECT_EQ(a, c1);
         EXPECT_EQ(b, c2);
         return r;
       }},
      {A::MsgType_AUDIO_CONFIG_ERROR, [c2](Out &o) { A::write_audio_config_error(o, c2); },
       [c2](In &in) {
         AudioConfig c;
         const int r = A::read_audio_config_error(c, in);
         EXPECT_EQ(c, c2);
         return r;
       }},
  };
}

TEST(AuxPort, EveryMessageReadsBackEqualAfterItsCode) {
  const std::vector<Case> cases = all_cases();
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(AuxPort::MsgType_NBR_ELT));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<std::size_t>(cases[i].type), i);
    const Bytes b = encode(cases[i].write);
    In in(b);
    EXPECT_EQ(AuxPort::read_type(in), static_cast<std::uint32_t>(i));
    EXPECT_EQ(cases[i].read_and_check(in), 0);
    EXPECT_TRUE(in.empty());
  }
}

TEST(AuxPort, EveryMessageCutShortFailsToRead) {
  const std::vector<Case> cases = all_cases();
  for (const Case &c : cases) {
    const Bytes b = encode(c.write);
    for (std::uint32_t len = 4; len < b.size(); ++len) {
      In in(b.data(), len);
      AuxPort::read_type(in);
      // The value checks cannot hold on a cut message; only the result counts here.
      int r = 0;
      {
        ::testing::TestPartResultArray ignored;
        ::testing::ScopedFakeTestPartResultReporter quiet(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
        r = c.read_and_check(in);
      }
      EXPECT_NE(r, 0) << c.type << " cut at " << len;
    }
  }
}

TEST(AuxPort, TheFixedBytesOfTheEdgeCases) {
  EXPECT_EQ(encode([](Out &o) { AuxPort::write_ack(o, AuxPort::MsgType_RELEASE_ACK); }), (Bytes{0, 0, 0, 4}));
  EXPECT_EQ(encode([](Out &o) { AuxPort::write_player_play(o, ""); }), (Bytes{0, 0, 0, 20, 0, 0, 0, 0}));
  EXPECT_EQ(encode([](Out &o) { AuxPort::write_player_seek(o, "a", -1); }),
            (Bytes{0, 0, 0, 0x13, 0, 0, 0, 1, 0x61, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(encode([](Out &o) { AuxPort::write_player_sample_ready(o, "", 0x0102030405060708LL); }),
            (Bytes{0, 0, 0, 22, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(encode([](Out &o) { AuxPort::write_refresh(o, "", 1.0f); }),
            (Bytes{0, 0, 0, 11, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}));
  AudioConfig c;
  c._io_pin_conf[AudioConfig::Dir_IN] = {{300}};
  const Bytes b = encode([&](Out &o) { AuxPort::write_init_player(o, c); });
  // code, three empty texts, rate, two latencies, then the input pins.
  ASSERT_EQ(b.size(), 4u + 12u + 24u + 9u + 4u);
  EXPECT_EQ(b[4 + 12 + 24 + 8], 44);
}

TEST(AuxPort, ABoolByteOtherThanZeroReadsTrue) {
  const Bytes b = {0, 0, 0, 10, 7};
  In in(b);
  EXPECT_EQ(AuxPort::read_type(in), 10u);
  bool v = false;
  EXPECT_EQ(AuxPort::read_end_plugin(v, in), 0);
  EXPECT_TRUE(v);
}

TEST(AuxPort, AnEmptyMessageReadsAsCodeZeroWhoseFieldsAreMissing) {
  const Bytes b;
  In in(b);
  EXPECT_EQ(AuxPort::read_type(in), 0u);
  std::string user = "kept";
  std::int32_t thread = 3;
  EXPECT_NE(AuxPort::read_create(user, thread, in), 0);
  EXPECT_EQ(user, "kept");
  EXPECT_EQ(thread, 3);
}

TEST(AuxPort, ACutSeekKeepsThePositionAsItWas) {
  const Bytes full = encode([](Out &o) { AuxPort::write_player_seek(o, "a", 77); });
  In in(full.data(), static_cast<std::uint32_t>(full.size() - 3));
  AuxPort::read_type(in);
  std::string key;
  std::int64_t pos = 123;
  EXPECT_NE(AuxPort::read_player_seek(key, pos, in), 0);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(pos, 123);
}

TEST(AuxPort, ALyingTextLengthIsRefusedAndExtraBytesAreIgnored) {
  // 4,000,000,000 bytes announced, five there.
  const Bytes lie = {0, 0, 0, 20, 0xEE, 0x6B, 0x28, 0x00, 'a', 'b', 'c', 'd', 'e'};
  In in(lie);
  AuxPort::read_type(in);
  std::string key = "kept";
  EXPECT_NE(AuxPort::read_player_play(key, in), 0);
  EXPECT_EQ(key, "kept");

  Bytes extra = encode([](Out &o) { AuxPort::write_player_play(o, "k"); });
  extra.insert(extra.end(), {1, 2, 3});
  In in2(extra);
  AuxPort::read_type(in2);
  EXPECT_EQ(AuxPort::read_player_play(key, in2), 0);
  EXPECT_EQ(key, "k");
}

} // namespace
