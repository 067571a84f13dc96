#pragma once

// Sample data and Ogg page walking shared by the codec tests.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::tessor::sabl::test {

// A few seconds' worth of tones and noise, interleaved, within ±1.0.
inline std::vector<float> make_frames(std::int64_t nbr_frames, int nbr_chn) {
  std::vector<float> v(std::size_t(nbr_frames * nbr_chn));
  std::uint32_t seed = 12345;
  for (std::int64_t i = 0; i < nbr_frames; ++i) {
    for (int c = 0; c < nbr_chn; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = float(seed >> 8) / float(1 << 24) - 0.5f;
      v[std::size_t(i * nbr_chn + c)] =
          0.5f * float(std::sin(double(i) * 0.0314 * (c + 1))) + 0.05f * noise;
    }
  }
  return v;
}

struct OggPage {
  std::uint8_t flags; // 1 continued, 2 first, 4 last
  std::string body;
};

// The pages of an Ogg stream; empty when the bytes are not one.
inline std::vector<OggPage> ogg_pages(const std::vector<std::uint8_t> &bytes) {
  std::vector<OggPage> pages;
  std::size_t pos = 0;
  while (pos + 27 <= bytes.size()) {
    if (std::string(bytes.begin() + long(pos), bytes.begin() + long(pos) + 4) != "OggS") {
      return {};
    }
    const std::size_t nseg = bytes[pos + 26];
    std::size_t body_len = 0;
    for (std::size_t i = 0; i < nseg; ++i) {
      body_len += bytes[pos + 27 + i];
    }
    const std::size_t body_pos = pos + 27 + nseg;
    if (body_pos + body_len > bytes.size()) {
      return {};
    }
    pages.push_back({bytes[pos + 5], std::string(bytes.begin() + long(body_pos),
                                                 bytes.begin() + long(body_pos + body_len))});
    pos = body_pos + body_len;
  }
  return pos == bytes.size() ? pages : std::vector<OggPage>{};
}

} // namespace kiv::tessor::sabl::test
