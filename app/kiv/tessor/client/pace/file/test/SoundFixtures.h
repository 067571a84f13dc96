#pragma once

// Sound files made at test time: through libsndfile's writer, or byte by
// byte for the loop-information chunk.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kiv::tessor::client::pace::test {

// A recognisable sample, exactly representable in 16 bits.
inline float sample_at(std::int64_t frame, int chn) {
  const int v = static_cast<int>((frame * 37 + chn * 1001) % 65536) - 32768;
  return static_cast<float>(v) / 32768.0f;
}

inline std::vector<float> make_frames(std::int64_t nbr_frames, int nbr_chn) {
  std::vector<float> data(static_cast<std::size_t>(nbr_frames * nbr_chn));
  for (std::int64_t f = 0; f < nbr_frames; ++f) {
    for (int c = 0; c < nbr_chn; ++c) {
      data[static_cast<std::size_t>(f * nbr_chn + c)] = sample_at(f, c);
    }
  }
  return data;
}

// Writes through libsndfile's own file access.
inline void write_sound(const std::string &path, int format, int nbr_chn, int rate, const std::vector<float> &data) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = nbr_chn;
  info.format = format;
  SNDFILE *snd = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(snd, nullptr) << path << ": " << sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(data.size() / static_cast<std::size_t>(nbr_chn));
  EXPECT_EQ(sf_writef_float(snd, data.data(), frames), frames);
  ASSERT_EQ(sf_close(snd), 0);
}

inline void put_le(std::string &out, std::uint32_t val, int nbr_bytes) {
  for (int i = 0; i < nbr_bytes; ++i) {
    out.push_back(static_cast<char>((val >> (8 * i)) & 0xFF));
  }
}

inline void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A mono 16-bit WAV of silence; with_acid_flag adds an "acid" chunk giving
// the loop's beats and meter denominator.
inline std::string make_wav_with_loop(std::uint32_t rate, std::uint32_t nbr_frames, bool with_acid_flag,
                                      std::uint32_t nbr_beats, std::uint16_t meter_den) {
  std::string fmt;
  put_le(fmt, 1, 2);        // PCM
  put_le(fmt, 1, 2);        // channels
  put_le(fmt, rate, 4);
  put_le(fmt, rate * 2, 4); // bytes per second
  put_le(fmt, 2, 2);        // block align
  put_le(fmt, 16, 2);
  std::string acid;
  put_le(acid, 0, 4);       // flags: looped
  put_le(acid, 60, 2);      // root note
  put_le(acid, 0x8000, 2);
  put_le(acid, 0, 4);       // unknown float
  put_le(acid, nbr_beats, 4);
  put_le(acid, meter_den, 2);
  put_le(acid, 4, 2);       // meter numerator
  put_le(acid, 0x42F00000, 4); // tempo 120.0f, not used by the reader
  std::string body = "WAVEfmt ";
  put_le(body, static_cast<std::uint32_t>(fmt.size()), 4);
  body += fmt;
  if (with_acid_flag) {
    body += "acid";
    put_le(body, static_cast<std::uint32_t>(acid.size()), 4);
    body += acid;
  }
  body += "data";
  put_le(body, nbr_frames * 2, 4);
  body += std::string(static_cast<std::size_t>(nbr_frames) * 2, '\0');
  std::string file = "RIFF";
  put_le(file, static_cast<std::uint32_t>(body.size()), 4);
  return file + body;
}

} // namespace kiv::tessor::client::pace::test
