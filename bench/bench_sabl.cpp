// A minute of stereo through each sample codec (encode, then decode) beside
// the library driven directly with the same settings in the same run.
// Target: at most 1.1 times. Each checks its round trip.
// Run by hand: kiv_bench --benchmark_filter=Codec

#include "kiv/tessor/sabl/CodecOggVorbis.h"
#include "kiv/tessor/sabl/CodecWavpack.h"

#include <benchmark/benchmark.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include <wavpack/wavpack.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kiv::tessor::sabl::CodecInterface;

constexpr std::int64_t k_frames = 44100 * 60;
constexpr float k_quality = 0.4f;

std::vector<float> minute() {
  std::vector<float> v(std::size_t(k_frames * 2));
  std::uint32_t seed = 1;
  for (std::int64_t i = 0; i < k_frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      seed = seed * 1664525u + 1013904223u;
      v[std::size_t(i * 2 + c)] =
          0.4f * float(std::sin(double(i) * 0.02 * (c + 1))) + 0.1f * (float(seed >> 8) / float(1 << 24) - 0.5f);
    }
  }
  return v;
}

// ---- Vorbis, directly -------------------------------------------------------------

void put_page(std::vector<std::uint8_t> &out, const ogg_page &p) {
  out.insert(out.end(), p.header, p.header + p.header_len);
  out.insert(out.end(), p.body, p.body + p.body_len);
}

std::vector<std::uint8_t> vorbis_encode_direct(const std::vector<float> &in) {
  std::vector<std::uint8_t> out;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  ogg_page page;
  ogg_packet a, b, c, pkt;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 2, 44100, k_quality);
  vorbis_comment_init(&vc);
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_init(&os, 0);
  vorbis_analysis_headerout(&vd, &vc, &a, &b, &c);
  ogg_stream_packetin(&os, &a);
  while (ogg_stream_flush(&os, &page) != 0) {
    put_page(out, page);
  }
  ogg_stream_packetin(&os, &b);
  ogg_stream_packetin(&os, &c);
  while (ogg_stream_flush(&os, &page) != 0) {
    put_page(out, page);
  }
  bool eos = false;
  for (std::int64_t pos = 0; pos <= k_frames && !eos;) {
    const int n = int(std::min<std::int64_t>(2048, k_frames - pos));
    if (n > 0) {
      float **buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        buf[0][i] = in[std::size_t((pos + i) * 2)];
        buf[1][i] = in[std::size_t((pos + i) * 2 + 1)];
      }
    }
    vorbis_analysis_wrote(&vd, n);
    pos += n > 0 ? n : 1;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &pkt) == 1) {
        ogg_stream_packetin(&os, &pkt);
        while (ogg_stream_pageout(&os, &page) != 0) {
          put_page(out, page);
          eos = ogg_page_eos(&page) != 0;
        }
      }
    }
    if (!eos && ogg_stream_flush(&os, &page) != 0) {
      put_page(out, page);
      eos = ogg_page_eos(&page) != 0;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

struct Mem {
  const std::uint8_t *p;
  std::size_t len;
  std::size_t pos;
};

std::size_t mem_read(void *dst, std::size_t size, std::size_t n, void *src) {
  Mem &m = *static_cast<Mem *>(src);
  const std::size_t k = std::min(n * size, m.len - m.pos) / size;
  std::memcpy(dst, m.p + m.pos, k * size);
  m.pos += k * size;
  return k;
}

std::int64_t vorbis_decode_direct(const std::vector<std::uint8_t> &bytes, std::vector<float> &out) {
  Mem m{bytes.data(), bytes.size(), 0};
  OggVorbis_File vf;
  if (ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{mem_read, nullptr, nullptr, nullptr}) != 0) {
    return -1;
  }
  out.clear();
  for (;;) {
    float **pcm = nullptr;
    int sec = 0;
    const long n = ov_read_float(&vf, &pcm, 4096, &sec);
    if (n <= 0) {
      break;
    }
    const std::size_t base = out.size();
    out.resize(base + std::size_t(n) * 2);
    for (long i = 0; i < n; ++i) {
      out[base + std::size_t(i) * 2] = pcm[0][i];
      out[base + std::size_t(i) * 2 + 1] = pcm[1][i];
    }
  }
  ov_clear(&vf);
  return std::int64_t(out.size() / 2);
}

// ---- WavPack, directly --------------------------------------------------------------

int wv_write(void *id, void *data, int32_t n) {
  auto *out = static_cast<std::vector<std::uint8_t> *>(id);
  out->insert(out->end(), static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + n);
  return 1;
}

std::vector<std::uint8_t> wavpack_encode_direct(const std::vector<float> &in) {
  std::vector<std::uint8_t> out;
  WavpackConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.bytes_per_sample = 4;
  cfg.bits_per_sample = 32;
  cfg.num_channels = 2;
  cfg.float_norm_exp = 127;
  cfg.sample_rate = 44100;
  cfg.channel_mask = 3;
  WavpackContext *wpc = WavpackOpenFileOutput(wv_write, &out, nullptr);
  WavpackSetConfiguration64(wpc, &cfg, k_frames, nullptr);
  WavpackPackInit(wpc);
  WavpackPackSamples(wpc, reinterpret_cast<int32_t *>(const_cast<float *>(in.data())), uint32_t(k_frames));
  WavpackFlushSamples(wpc);
  WavpackCloseFile(wpc);
  return out;
}

struct WvIn {
  const std::vector<std::uint8_t> *b;
  std::int64_t pos;
};

std::int64_t wavpack_decode_direct(const std::vector<std::uint8_t> &bytes, std::vector<float> &out) {
  WvIn s{&bytes, 0};
  WavpackStreamReader64 r{};
  r.read_bytes = [](void *id, void *data, int32_t n) -> int32_t {
    WvIn &w = *static_cast<WvIn *>(id);
    const std::int64_t k = std::max<std::int64_t>(0, std::min<std::int64_t>(n, std::int64_t(w.b->size()) - w.pos));
    std::memcpy(data, w.b->data() + w.pos, std::size_t(k));
    w.pos += k;
    return int32_t(k);
  };
  r.get_pos = [](void *id) -> int64_t { return static_cast<WvIn *>(id)->pos; };
  r.set_pos_abs = [](void *id, int64_t p) -> int {
    static_cast<WvIn *>(id)->pos = p;
    return 0;
  };
  r.set_pos_rel = [](void *id, int64_t d, int mode) -> int {
    WvIn &w = *static_cast<WvIn *>(id);
    w.pos = (mode == SEEK_SET ? 0 : mode == SEEK_CUR ? w.pos : std::int64_t(w.b->size())) + d;
    return 0;
  };
  r.push_back_byte = [](void *id, int c) -> int {
    --static_cast<WvIn *>(id)->pos;
    return c;
  };
  r.get_length = [](void *id) -> int64_t { return std::int64_t(static_cast<WvIn *>(id)->b->size()); };
  r.can_seek = [](void *) -> int { return 1; };
  char err[81];
  WavpackContext *wpc = WavpackOpenFileInputEx64(&r, &s, nullptr, err, 0, 0);
  if (wpc == nullptr) {
    return -1;
  }
  const std::int64_t n = WavpackGetNumSamples64(wpc);
  out.assign(std::size_t(n * 2), 0.0f);
  WavpackUnpackSamples(wpc, reinterpret_cast<int32_t *>(out.data()), uint32_t(n));
  WavpackCloseFile(wpc);
  return n;
}

template <class Codec, class Enc, class Dec>
void run(benchmark::State &state, Codec &codec, Enc enc_direct, Dec dec_direct, bool exact) {
  const std::vector<float> in = minute();
  double codec_s = 0;
  double direct_s = 0;
  for (auto _ : state) {
    CodecInterface::ByteArray bytes;
    CodecInterface::DataArray back;
    int chn = 0;
    double rate = 0;
    std::int64_t n = 0;
    const auto t0 = Clock::now();
    const int r1 = codec.encode_block_raw(in.data(), bytes, 2, 44100.0, k_frames);
    const int r2 = codec.decode_block_raw(bytes.data(), back, std::int64_t(bytes.size()), chn, rate, n);
    const auto t1 = Clock::now();
    std::vector<float> direct_back;
    const std::vector<std::uint8_t> direct_bytes = enc_direct(in);
    const std::int64_t dn = dec_direct(direct_bytes, direct_back);
    const auto t2 = Clock::now();
    codec_s += std::chrono::duration<double>(t1 - t0).count();
    direct_s += std::chrono::duration<double>(t2 - t1).count();
    if (r1 != 0 || r2 != 0 || n != k_frames || dn != k_frames || chn != 2 || rate != 44100.0 ||
        (exact && std::memcmp(back.data(), in.data(), in.size() * sizeof(float)) != 0)) {
      state.SkipWithError("the round trip failed");
      return;
    }
  }
  const double ratio = direct_s > 0 ? codec_s / direct_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > 1.1) {
    state.SkipWithError("the codec is more than 1.1 times slower than the library driven directly");
  }
}

void BM_CodecOggVorbis_minute_vs_libvorbis(benchmark::State &state) {
  kiv::tessor::sabl::CodecOggVorbis codec;
  codec.setup_encoding_vbr(k_quality);
  run(state, codec, vorbis_encode_direct, vorbis_decode_direct, false);
}
BENCHMARK(BM_CodecOggVorbis_minute_vs_libvorbis)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CodecWavpack_minute_vs_libwavpack(benchmark::State &state) {
  kiv::tessor::sabl::CodecWavpack codec;
  run(state, codec, wavpack_encode_direct, wavpack_decode_direct, true);
}
BENCHMARK(BM_CodecWavpack_minute_vs_libwavpack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
