#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileBitFmtConv.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtWav.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/File.h"
#include "WavBytes.h"
#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace kiv::mesk;
using namespace kiv::mesk::test;
using kiv::sys::File;

std::string stereo16_frames(int nbr_frames) {
  std::string s;
  for (int i = 0; i < nbr_frames; ++i) {
    put_u16(s, unsigned(i) & 0xFFFF);
    put_u16(s, unsigned(-i) & 0xFFFF);
  }
  return s;
}

const std::string fmt_stereo16 = fmt_chunk(1, 2, 44100, 4, 16);

// Reads the header of a fixture with a fresh format object.
struct Reader {
  Reader(const std::string &path, const std::string &bytes) {
    write_bytes(path, bytes);
    EXPECT_EQ(file.open(path.c_str(), File::make_flags(true, false, false, false)), 0);
  }
  ~Reader() {
    if (wav.is_file_valid()) {
      wav.close();
    }
  }
  File file;
  SplFileFmtWav wav;
};

TEST(SplFileFmtWav, lying_or_unsupported_headers_are_refused_with_their_code) {
  struct Case {
    const char *name;
    std::string bytes;
    int expected;
    const char *line;
  };
  const std::string data_100 = chunk("data", stereo16_frames(100));
  const std::string extensible_extra = std::string("\x16\x00", 2) + std::string(22, '\0');
  const Case cases[] = {
      {"extensible tag", riff(fmt_chunk(0xFFFE, 2, 44100, 4, 16, extensible_extra) + data_100),
       Err_UNSUPPORTED_FORMAT_CATEGORY, "do_read_format_info(): Format category not supported (0xFFFE)."},
      {"mp3 tag", riff(fmt_chunk(0x55, 2, 44100, 4, 16) + data_100), Err_UNSUPPORTED_FORMAT_CATEGORY,
       "Format category not supported (0x0055)."},
      {"12 bits", riff(fmt_chunk(1, 2, 44100, 4, 12) + data_100), Err_UNSUPPORTED_BIT_DEPTH,
       "do_read_format_info(): Bit depth not supported (12 bits)."},
      {"rate 99", riff(fmt_chunk(1, 2, 99, 4, 16) + data_100), Err_VALUE_OUT_OF_RANGE,
       "do_read_format_info(): Sample rate out of reasonable range (99)."},
      {"rate 10000001", riff(fmt_chunk(1, 2, 10000001, 4, 16) + data_100), Err_VALUE_OUT_OF_RANGE,
       "Sample rate out of reasonable range (10000001)."},
      {"0 channels", riff(fmt_chunk(1, 0, 44100, 0, 16) + data_100), Err_VALUE_OUT_OF_RANGE,
       "do_read_format_info(): Number of channels out of reasonable range (0)."},
      {"256 channels", riff(fmt_chunk(1, 256, 44100, 512, 16) + data_100), Err_VALUE_OUT_OF_RANGE,
       "Number of channels out of reasonable range (256)."},
      {"block align below the samples", riff(fmt_chunk(1, 2, 44100, 2, 16) + data_100), Err_CORRUPTED_DATA,
       "do_read_format_info(): Inconsistent bit depth (nBlockAlign = 2, wBitsPerSample = 16)."},
      {"mono 16-bit block align 10", riff(fmt_chunk(1, 1, 44100, 10, 16) + data_100), Err_VALUE_OUT_OF_RANGE,
       "do_read_format_info(): Inconsistent block alignment (nBlockAlign = 10, wBitsPerSample = 16)."},
      {"no fmt chunk", riff(data_100), Err_MISSING_CHUNK, "do_read_format_info(): Cannot find fmt chunk."},
      {"RIFF header only", riff(""), Err_MISSING_CHUNK, "Cannot find fmt chunk."},
      {"no data chunk", riff(fmt_stereo16), Err_MISSING_CHUNK, "do_read_format_info(): Cannot find data chunk."},
      {"fmt chunk too short", riff(chunk("fmt ", fmt_stereo16.substr(8, 14)) + data_100), Err_WRONG_CHUNK_LENGTH,
       "find_chunk(): Chunk too short."},
      {"chunk length 0xFFFFFFFF", riff(chunk("JUNK", "", false, 0xFFFFFFFF) + fmt_stereo16 + data_100),
       Err_WRONG_CHUNK_LENGTH, "find_chunk(): unexpected chunk size."},
      {"chunk length beyond the file hides the data",
       riff(fmt_stereo16 + chunk("LIST", "abcd", false, 100000) + data_100), Err_MISSING_CHUNK,
       "Cannot find data chunk."},
      {"one byte short", riff(fmt_stereo16 + chunk("data", stereo16_frames(1000), false, 4000)).substr(0, 4043),
       Err_TRUNCATED_FILE, "do_read_format_info(): File looks truncated (actual length: 4043, minimum expected: 4044)."},
      {"data length beyond the file", riff(fmt_stereo16 + chunk("data", stereo16_frames(10), false, 0x7FFFFFF0)),
       Err_TRUNCATED_FILE, "File looks truncated"},
      {"fmt chunk cut by the end of the file", riff(chunk("fmt ", fmt_stereo16.substr(8, 16), false, 40)),
       kiv::sys::Err_CANNOT_READ_PAST_FILE_END, "read(): Attempt to read file"},
  };
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    Reader r(dir / "bad.wav", c.bytes);
    EXPECT_EQ(r.wav.read_format_info(r.file), c.expected) << c.name;
    EXPECT_TRUE(cap.contains(c.line)) << c.name;
    EXPECT_FALSE(r.wav.is_file_valid()) << c.name;
    EXPECT_EQ(r.wav.get_length(), -1) << c.name;
    EXPECT_EQ(r.wav.get_nbr_chn(), -1) << c.name;
    EXPECT_EQ(r.wav.get_sample_format(), SplFileBitFmt_INVALID) << c.name;
  }
}

TEST(SplFileFmtWav, chunk_lengths_far_beyond_the_file_allocate_nothing_of_their_size) {
  struct Case {
    const char *name;
    std::string bytes;
  };
  const Case cases[] = {
      {"fmt chunk", riff(chunk("fmt ", fmt_stereo16.substr(8), false, 0xFFFFFFF0) + chunk("data", "abcd"))},
      {"data chunk", riff(fmt_stereo16 + chunk("data", "abcd", false, 0xFFFFFFF0))},
      {"chunk before fmt", riff(chunk("LIST", "x", false, 0x7FFFFFFF) + fmt_stereo16 + chunk("data", "abcd"))},
  };
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    Reader r(dir / "lying.wav", c.bytes);
    kiv::test::LogCapture cap;
    kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
    EXPECT_NE(r.wav.read_format_info(r.file), 0) << c.name;
    counter.stop();
    EXPECT_LE(counter.largest(), std::size_t(1000)) << c.name;
    EXPECT_FALSE(r.wav.is_file_valid()) << c.name;
  }
}

TEST(SplFileFmtWav, other_programs_files_are_read) {
  struct Case {
    const char *name;
    std::string bytes;
    std::int64_t len;
    int nbr_chn;
    double rate;
    SplFileBitFmt bit_fmt;
    std::vector<float> first; // leading samples, interleaved
  };
  std::string mono_wide; // mono 16-bit in 4-byte frames
  for (int i = 1; i <= 3; ++i) {
    put_u16(mono_wide, unsigned(i * 1000));
    put_u16(mono_wide, 0x7FFF);
  }
  std::string acid;
  put_u32(acid, 1);        // one-shot flags
  put_u16(acid, 60);       // root note
  put_u16(acid, 0x8000);
  put_u32(acid, 0);
  put_u32(acid, 4);        // beats
  put_u16(acid, 4);        // meter
  put_u16(acid, 4);
  put_u32(acid, 0x42F00000); // 120.0f
  const std::string s24 = std::string("\x00\x00\x80\xFF\xFF\x7F", 6);
  const std::string s32 = std::string("\x00\x00\x00\x80\x00\x00\x00\x40", 8);
  std::string f32(8, '\0');
  const float fv[2] = {0.25f, -1.5f};
  std::memcpy(f32.data(), fv, 8);
  const float q = 1.0f / 32768.0f;
  const Case cases[] = {
      {"18-byte fmt chunk", riff(fmt_chunk(1, 2, 44100, 4, 16, std::string(2, '\0')) + chunk("data", stereo16_frames(3))),
       3, 2, 44100.0, SplFileBitFmt_S16, {0.0f, 0.0f, q, -q}},
      {"mono in 4-byte frames", riff(fmt_chunk(1, 1, 44100, 4, 16) + chunk("data", mono_wide)), 3, 1, 44100.0,
       SplFileBitFmt_S16, {1000 * q, 2000 * q, 3000 * q}},
      {"trailing partial frame", riff(fmt_stereo16 + chunk("data", stereo16_frames(1000) + "x")), 1000, 2, 44100.0,
       SplFileBitFmt_S16, {0.0f, 0.0f}},
      {"LIST chunk before data",
       riff(fmt_stereo16 + chunk("LIST", std::string("INFOISFT\x06\0\0\0kivtes", 18)) + chunk("data", stereo16_frames(2))), 2, 2,
       44100.0, SplFileBitFmt_S16, {0.0f, 0.0f, q, -q}},
      {"acid loop chunk", riff(fmt_stereo16 + chunk("acid", acid) + chunk("data", stereo16_frames(2))), 2, 2, 44100.0,
       SplFileBitFmt_S16, {0.0f, 0.0f, q}},
      {"odd chunk with its pad byte", riff(fmt_stereo16 + chunk("junk", "abc", true) + chunk("data", stereo16_frames(2))),
       2, 2, 44100.0, SplFileBitFmt_S16, {0.0f, 0.0f, q}},
      {"odd chunk without pad byte", riff(fmt_stereo16 + chunk("junk", "abc") + chunk("data", stereo16_frames(2))), 2, 2,
       44100.0, SplFileBitFmt_S16, {0.0f, 0.0f, q}},
      {"odd chunk before fmt, padded", riff(chunk("bext", "12345", true) + fmt_stereo16 + chunk("data", stereo16_frames(1))),
       1, 2, 44100.0, SplFileBitFmt_S16, {0.0f, 0.0f}},
      {"lowest rate, most channels", riff(fmt_chunk(1, 255, 100, 255, 8) + chunk("data", std::string(255, '\x80'))), 1,
       255, 100.0, SplFileBitFmt_I8, {0.0f, 0.0f}},
      {"highest rate", riff(fmt_chunk(1, 1, 10000000, 1, 8) + chunk("data", std::string("\x00\xFF", 2))), 2, 1,
       10000000.0, SplFileBitFmt_I8, {-1.0f, 127.0f / 128.0f}},
      {"24 bits", riff(fmt_chunk(1, 1, 48000, 3, 24) + chunk("data", s24)), 2, 1, 48000.0, SplFileBitFmt_S24,
       {-1.0f, 8388607.0f / 8388608.0f}},
      {"32-bit integers", riff(fmt_chunk(1, 2, 48000, 8, 32) + chunk("data", s32)), 1, 2, 48000.0, SplFileBitFmt_S32,
       {-1.0f, 0.5f}},
      {"32-bit floats", riff(fmt_chunk(3, 2, 96000, 8, 32) + chunk("data", f32)), 1, 2, 96000.0, SplFileBitFmt_F32,
       {0.25f, -1.5f}},
      {"float tag on 16 bits reads integers", riff(fmt_chunk(3, 2, 44100, 4, 16) + chunk("data", stereo16_frames(2))),
       2, 2, 44100.0, SplFileBitFmt_S16, {0.0f, 0.0f, q, -q}},
  };
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    Reader r(dir / "good.wav", c.bytes);
    ASSERT_EQ(r.wav.read_format_info(r.file), 0) << c.name;
    EXPECT_TRUE(r.wav.is_file_valid()) << c.name;
    EXPECT_FALSE(r.wav.is_file_being_created()) << c.name;
    EXPECT_EQ(r.wav.get_file_format(), SplFileFmt_WAV) << c.name;
    EXPECT_EQ(r.wav.get_length(), c.len) << c.name;
    EXPECT_EQ(r.wav.get_nbr_chn(), c.nbr_chn) << c.name;
    EXPECT_EQ(r.wav.get_sample_freq(), c.rate) << c.name;
    EXPECT_EQ(r.wav.get_sample_format(), c.bit_fmt) << c.name;
    const long nbr_frames = long((c.first.size() + std::size_t(c.nbr_chn) - 1) / std::size_t(c.nbr_chn));
    std::vector<float> out(std::size_t(nbr_frames * c.nbr_chn), 9.0f);
    ASSERT_EQ(r.wav.read_data(r.file, out.data(), 0, nbr_frames), 0) << c.name;
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(out[i], c.first[i]) << c.name << " sample " << i;
    }
  }
}

// One sample of the given encoding decoded on its own.
using DecodeOne = float (*)(const std::uint8_t *, float);

template <void (*CONV)(int, float *, std::uint8_t *, long, int, int, float), int SIZE>
float decode_one(const std::uint8_t *p, float scale) {
  std::uint8_t tmp[SIZE];
  std::memcpy(tmp, p, SIZE);
  float out = 0.0f;
  CONV(SplFileBitFmtConv::BYTE_ORDER_NATIVE, &out, tmp, 1, 1, SIZE, scale);
  return out;
}

float decode_u8(const std::uint8_t *p, float scale) {
  float out = 0.0f;
  SplFileBitFmtConv::conv_u8_to_n_generic(&out, p, 1, 1, 1, scale);
  return out;
}

std::uint32_t float_bits(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

TEST(SplFileFmtWav, reads_of_any_split_give_each_sample_as_decoded_alone) {
  // Packed frames are read into the caller's floats and converted there, in
  // passes of at most 512 KiB whose bytes may land a few bytes early. Split
  // anyhow, at any position, into floats at any address, each float is the
  // bits of its sample decoded alone, and nothing around the floats changes.
  struct Case {
    const char *name;
    unsigned tag;
    int nbr_chn;
    int nbr_bytes;
    DecodeOne decode;
    float nominal;
  };
  const Case cases[] = {
      {"8 bits mono", 1, 1, 1, decode_u8, 128.0f},
      {"16 bits stereo", 1, 2, 2, decode_one<SplFileBitFmtConv::conv_s16_to_n_generic, 2>, 32768.0f},
      {"24 bits stereo", 1, 2, 3, decode_one<SplFileBitFmtConv::conv_s24_to_n_generic, 3>, 8388608.0f},
      {"24 bits, 3 channels", 1, 3, 3, decode_one<SplFileBitFmtConv::conv_s24_to_n_generic, 3>, 8388608.0f},
      {"32 bits mono", 1, 1, 4, decode_one<SplFileBitFmtConv::conv_s32_to_n_generic, 4>, 2147483648.0f},
      {"float stereo", 3, 2, 4, decode_one<SplFileBitFmtConv::conv_f32_to_n_generic, 4>, 1.0f},
  };
  // Lengths in frames, taken in turn until the end of the file.
  const std::vector<std::vector<long>> splits = {{1L << 30}, {65536}, {1, 7, 4099, 87383, 12345, 2}};
  constexpr float guard = 12345.0f;
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    const int block_align = c.nbr_chn * c.nbr_bytes;
    const long nbr_frames = 1200007 / block_align;
    std::string data(std::size_t(nbr_frames * block_align), '\0');
    std::uint32_t seed = 12345;
    for (char &b : data) {
      seed = seed * 1664525u + 1013904223u;
      b = char(seed >> 24);
    }
    const float scale = 1.0f / c.nominal;
    std::vector<std::uint32_t> expected(std::size_t(nbr_frames * c.nbr_chn));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      expected[i] = float_bits(c.decode(reinterpret_cast<const std::uint8_t *>(data.data()) + i * std::size_t(c.nbr_bytes), scale));
    }
    Reader r(dir / "split.wav",
             riff(fmt_chunk(c.tag, unsigned(c.nbr_chn), 44100, unsigned(block_align), unsigned(c.nbr_bytes * 8)) +
                  chunk("data", data)));
    ASSERT_EQ(r.wav.read_format_info(r.file), 0) << c.name;
    ASSERT_EQ(r.wav.get_length(), nbr_frames) << c.name;
    for (const std::vector<long> &lens : splits) {
      for (const long dst_offset : {0L, 1L, 3L, 6L}) {
        long pos = 0;
        for (std::size_t k = 0; pos < nbr_frames; ++k) {
          const long len = std::min(lens[k % lens.size()], nbr_frames - pos);
          std::vector<float> out(std::size_t(dst_offset + len * c.nbr_chn + 16), guard);
          ASSERT_EQ(r.wav.read_data(r.file, out.data() + dst_offset, pos, len), 0) << c.name << " at " << pos;
          for (long i = 0; i < len * c.nbr_chn; ++i) {
            ASSERT_EQ(float_bits(out[std::size_t(dst_offset + i)]), expected[std::size_t(pos * c.nbr_chn + i)])
                << c.name << " frame " << pos << " + sample " << i << ", floats at +" << dst_offset;
          }
          for (long i = 0; i < dst_offset; ++i) {
            ASSERT_EQ(out[std::size_t(i)], guard) << c.name;
          }
          for (std::size_t i = std::size_t(dst_offset + len * c.nbr_chn); i < out.size(); ++i) {
            ASSERT_EQ(out[i], guard) << c.name;
          }
          pos += len;
        }
      }
    }
    r.wav.close();
  }
}

TEST(SplFileFmtWav, a_read_cut_short_by_a_shrunk_file_gives_its_code_and_silence) {
  // The file shrinks after its header was read: the pass that fails holds
  // silence, never file bytes taken for floats; packed or wide frames alike.
  struct Case {
    const char *name;
    unsigned block_align;
  };
  const Case cases[] = {{"packed frames", 4}, {"wide frames", 6}};
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    const std::string path = dir / "shrunk.wav";
    Reader r(path, riff(fmt_chunk(1, 2, 44100, c.block_align, 16) + chunk("data", std::string(1000 * c.block_align, '\x11'))));
    ASSERT_EQ(r.wav.read_format_info(r.file), 0) << c.name;
    ASSERT_EQ(::truncate(path.c_str(), 44 + 400), 0);
    std::vector<float> out(2000, 7.0f);
    EXPECT_EQ(r.wav.read_data(r.file, out.data(), 0, 1000), kiv::sys::Err_CANNOT_READ_PAST_FILE_END) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], 0.0f) << c.name << " sample " << i;
    }
    r.wav.close();
  }
}

TEST(SplFileFmtWav, validating_leaves_the_header_of_an_existing_file_alone) {
  // A trailing partial frame and a chunk after the data: rewriting the
  // lengths from the frames would damage both.
  const std::string bytes = riff(fmt_stereo16 + chunk("data", stereo16_frames(3) + "x", true) + chunk("tail", "ab"));
  kiv::test::TempDir dir;
  write_bytes(dir / "keep.wav", bytes);
  File file;
  ASSERT_EQ(file.open((dir / "keep.wav").c_str(), File::make_flags(true, true, false, false)), 0);
  SplFileFmtWav wav;
  ASSERT_EQ(wav.read_format_info(file), 0);
  EXPECT_EQ(wav.get_length(), 3);
  EXPECT_EQ(wav.validate_new_data(file), 0);
  wav.close();
  EXPECT_EQ(kiv::test::read_file(dir / "keep.wav"), bytes);
}

TEST(SplFileFmtWav, extra_data_holds_the_header_and_the_tail) {
  const std::string head = riff(fmt_stereo16 + chunk("LIST", "INFOabcd") + chunk("data", stereo16_frames(5)) +
                                chunk("tail", "xyz", true));
  kiv::test::TempDir dir;
  Reader r(dir / "x.wav", head);
  ASSERT_EQ(r.wav.read_format_info(r.file), 0);
  SplFileExtData ext;
  ASSERT_EQ(r.wav.read_extra_data(r.file, ext), 0);
  EXPECT_EQ(ext.get_file_length(), std::int64_t(head.size()));
  ASSERT_EQ(ext.get_nbr_parts(), 2);
  const std::size_t data_hdr_end = 12 + 24 + 16 + 8;
  EXPECT_EQ(ext.get_part_pos(0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ext.use_part_data(0)), std::size_t(ext.get_part_len(0))),
            head.substr(0, data_hdr_end));
  EXPECT_EQ(ext.get_part_pos(1), std::int64_t(data_hdr_end + 20));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ext.use_part_data(1)), std::size_t(ext.get_part_len(1))),
            head.substr(data_hdr_end + 20));
}

struct Writer {
  explicit Writer(const std::string &p) : path(p) {
    EXPECT_EQ(file.open(path.c_str(), File::make_flags(true, true, true, true)), 0);
  }
  ~Writer() {
    if (wav.is_file_valid()) {
      wav.close();
    }
  }
  std::string content() const { return kiv::test::read_file(path); }
  std::string path;
  File file;
  SplFileFmtWav wav;
};

TEST(SplFileFmtWav, a_new_file_has_the_44_byte_header) {
  kiv::test::TempDir dir;
  Writer w(dir / "new.wav");
  ASSERT_EQ(w.wav.create_from_scratch(w.file, 2, SplFileBitFmt_S16, 44100.0, 0), 0);
  EXPECT_TRUE(w.wav.is_file_being_created());
  std::string expected = "RIFF";
  put_u32(expected, 36);
  expected += "WAVEfmt ";
  put_u32(expected, 16);
  put_u16(expected, 1);
  put_u16(expected, 2);
  put_u32(expected, 44100);
  put_u32(expected, 176400);
  put_u16(expected, 4);
  put_u16(expected, 16);
  expected += "data";
  put_u32(expected, 0);
  EXPECT_EQ(w.content(), expected);

  std::vector<float> frames(2000, 0.5f);
  ASSERT_EQ(w.wav.write_data(w.file, frames.data(), 0, 1000), 0);
  EXPECT_EQ(w.wav.get_length(), 1000);
  ASSERT_EQ(w.wav.validate_new_data(w.file), 0);
  const std::string content = w.content();
  ASSERT_EQ(content.size(), 4044u);
  EXPECT_EQ(get_u32(content, 40), 4000u);
  EXPECT_EQ(get_u32(content, 4), 4036u);
  EXPECT_EQ(get_u16(content, 44), 16384u);
}

TEST(SplFileFmtWav, creation_rounds_the_rate_in_the_header_only) {
  kiv::test::TempDir dir;
  Writer w(dir / "r.wav");
  ASSERT_EQ(w.wav.create_from_scratch(w.file, 1, SplFileBitFmt_S24, 44099.6, 0), 0);
  EXPECT_EQ(w.wav.get_sample_freq(), 44099.6);
  const std::string content = w.content();
  EXPECT_EQ(get_u32(content, 24), 44100u);
  EXPECT_EQ(get_u32(content, 28), 44100u * 3);
  EXPECT_EQ(get_u16(content, 34), 24u);
}

TEST(SplFileFmtWav, float_files_read_back_the_same_floats) {
  kiv::test::TempDir dir;
  const std::vector<float> frames = {0.1f, -0.7f, 1.25f, -3.0f, 1e-20f, 0.0f};
  {
    Writer w(dir / "f.wav");
    ASSERT_EQ(w.wav.create_from_scratch(w.file, 2, SplFileBitFmt_F32, 48000.0, 0), 0);
    ASSERT_EQ(w.wav.write_data(w.file, frames.data(), 0, 3), 0);
    ASSERT_EQ(w.wav.validate_new_data(w.file), 0);
    const std::string content = w.content();
    EXPECT_EQ(get_u16(content, 20), 3u);
    EXPECT_EQ(get_u16(content, 34), 32u);
  }
  Reader r(dir / "g.wav", kiv::test::read_file(dir / "f.wav"));
  ASSERT_EQ(r.wav.read_format_info(r.file), 0);
  EXPECT_EQ(r.wav.get_sample_format(), SplFileBitFmt_F32);
  std::vector<float> back(6);
  ASSERT_EQ(r.wav.read_data(r.file, back.data(), 0, 3), 0);
  EXPECT_EQ(back, frames);
}

TEST(SplFileFmtWav, a_format_destroyed_before_its_close_warns) {
  kiv::test::TempDir dir;
  File file;
  ASSERT_EQ(file.open((dir / "w.wav").c_str(), File::make_flags(true, true, true, true)), 0);
  kiv::test::LogCapture cap;
  {
    SplFileFmtWav closed;
    ASSERT_EQ(closed.create_from_scratch(file, 1, SplFileBitFmt_S16, 44100.0, 0), 0);
    closed.close();
    EXPECT_FALSE(closed.is_file_valid());
  }
  EXPECT_FALSE(cap.contains("dtor(): File has not been closed."));
  {
    SplFileFmtWav left_open;
    ASSERT_EQ(left_open.create_from_scratch(file, 1, SplFileBitFmt_S16, 44100.0, 0), 0);
  }
  int nbr_warnings = 0;
  for (const auto &line : cap.lines()) {
    nbr_warnings += (line.text == "dtor(): File has not been closed." &&
                     line.level == kiv::odbg::Debugger::Level_WARNING)
                        ? 1
                        : 0;
  }
  EXPECT_EQ(nbr_warnings, 1);
}

// One float encoded on its own.
using EncodeOne = void (*)(std::uint8_t *, float, float);

template <void (*CONV)(int, std::uint8_t *, const float *, long, int, int, float), int SIZE>
void encode_one(std::uint8_t *p, float val, float scale) {
  CONV(SplFileBitFmtConv::BYTE_ORDER_NATIVE, p, &val, 1, 1, SIZE, scale);
}

void encode_u8(std::uint8_t *p, float val, float scale) {
  SplFileBitFmtConv::conv_n_to_u8_generic(p, &val, 1, 1, 1, scale);
}

TEST(SplFileFmtWav, writes_of_any_split_store_each_sample_as_encoded_alone) {
  // Passes of up to 512 KiB, each placed in its buffer to suit the kernel's
  // copy: split anyhow, from floats at any address, the file holds each
  // sample encoded alone.
  struct Case {
    const char *name;
    SplFileBitFmt bit_fmt;
    int nbr_chn;
    int nbr_bytes;
    EncodeOne encode;
    float nominal;
  };
  const Case cases[] = {
      {"8 bits mono", SplFileBitFmt_I8, 1, 1, encode_u8, 128.0f},
      {"16 bits stereo", SplFileBitFmt_S16, 2, 2, encode_one<SplFileBitFmtConv::conv_n_to_s16_generic, 2>, 32768.0f},
      {"24 bits stereo", SplFileBitFmt_S24, 2, 3, encode_one<SplFileBitFmtConv::conv_n_to_s24_generic, 3>, 8388608.0f},
      {"24 bits, 3 channels", SplFileBitFmt_S24, 3, 3, encode_one<SplFileBitFmtConv::conv_n_to_s24_generic, 3>,
       8388608.0f},
      {"32 bits mono", SplFileBitFmt_S32, 1, 4, encode_one<SplFileBitFmtConv::conv_n_to_s32_generic, 4>,
       2147483648.0f},
      {"float stereo", SplFileBitFmt_F32, 2, 4, encode_one<SplFileBitFmtConv::conv_n_to_f32_generic, 4>, 1.0f},
  };
  const std::vector<std::vector<long>> splits = {{1L << 30}, {1, 7, 4099, 87383, 12345, 2}};
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    const int block_align = c.nbr_chn * c.nbr_bytes;
    const long nbr_frames = 1200007 / block_align;
    std::vector<float> src(std::size_t(nbr_frames * c.nbr_chn + 8));
    for (std::size_t i = 0; i < src.size(); ++i) {
      src[i] = float(std::sin(double(i) * 0.37) * 1.1); // a little beyond full scale too
    }
    src[3] = std::numeric_limits<float>::quiet_NaN();
    for (const std::vector<long> &lens : splits) {
      for (const long src_offset : {0L, 1L, 3L}) {
        std::string expected(std::size_t(nbr_frames * block_align), '\0');
        for (long i = 0; i < nbr_frames * c.nbr_chn; ++i) {
          c.encode(reinterpret_cast<std::uint8_t *>(expected.data()) + i * c.nbr_bytes,
                   src[std::size_t(src_offset + i)], c.nominal);
        }
        Writer w(dir / "split.wav");
        ASSERT_EQ(w.wav.create_from_scratch(w.file, c.nbr_chn, c.bit_fmt, 44100.0, 0), 0) << c.name;
        long pos = 0;
        for (std::size_t k = 0; pos < nbr_frames; ++k) {
          const long len = std::min(lens[k % lens.size()], nbr_frames - pos);
          ASSERT_EQ(w.wav.write_data(w.file, src.data() + src_offset + pos * c.nbr_chn, pos, len), 0)
              << c.name << " at " << pos;
          pos += len;
        }
        ASSERT_EQ(w.wav.validate_new_data(w.file), 0) << c.name;
        const std::string content = w.content();
        ASSERT_EQ(content.size(), 44 + expected.size()) << c.name;
        ASSERT_TRUE(content.compare(44, std::string::npos, expected) == 0)
            << c.name << ", floats at +" << src_offset << ", first difference at byte "
            << std::distance(expected.begin(),
                             std::mismatch(expected.begin(), expected.end(), content.begin() + 44).first);
      }
    }
  }
}

TEST(SplFileFmtWav, creation_presizes_and_writes_past_the_end_extend) {
  kiv::test::TempDir dir;
  {
    Writer w(dir / "500.wav");
    ASSERT_EQ(w.wav.create_from_scratch(w.file, 2, SplFileBitFmt_S16, 44100.0, 500), 0);
    EXPECT_EQ(w.wav.get_length(), 500);
    const std::string content = w.content();
    EXPECT_EQ(content.size(), 44u + 500 * 4);
    EXPECT_EQ(get_u32(content, 40), 2000u);
    EXPECT_EQ(get_u32(content, 4), 2036u);
  }
  Writer w(dir / "gap.wav");
  ASSERT_EQ(w.wav.create_from_scratch(w.file, 1, SplFileBitFmt_S16, 44100.0, 0), 0);
  const std::vector<float> ten(10, -1.0f);
  ASSERT_EQ(w.wav.write_data(w.file, ten.data(), 100, 10), 0);
  EXPECT_EQ(w.wav.get_length(), 110);
  EXPECT_EQ(w.content().size(), 44u + 110 * 2);
}

TEST(SplFileFmtWav, creation_refuses_what_it_could_not_read_back_and_writes_nothing) {
  struct Case {
    const char *name;
    int nbr_chn;
    SplFileBitFmt bit_fmt;
    double rate;
    std::int64_t len;
  };
  const Case cases[] = {
      {"no channel", 0, SplFileBitFmt_S16, 44100.0, 0},
      {"negative channels", -2, SplFileBitFmt_S16, 44100.0, 0},
      {"256 channels", 256, SplFileBitFmt_S16, 44100.0, 0},
      {"invalid encoding", 2, SplFileBitFmt_INVALID, 44100.0, 0},
      {"encoding count", 2, SplFileBitFmt_NBR_ELT, 44100.0, 0},
      {"rate below 100 Hz", 2, SplFileBitFmt_S16, 99.4, 0},
      {"rate above 10 MHz", 2, SplFileBitFmt_S16, 10000000.6, 0},
      {"rate not a number", 2, SplFileBitFmt_S16, std::numeric_limits<double>::quiet_NaN(), 0},
      {"data past 4294967294 bytes", 2, SplFileBitFmt_S16, 44100.0, 1073741824},
  };
  kiv::test::TempDir dir;
  for (const Case &c : cases) {
    Writer w(dir / "bad.wav");
    kiv::test::LogCapture cap;
    EXPECT_EQ(w.wav.create_from_scratch(w.file, c.nbr_chn, c.bit_fmt, c.rate, c.len), Err_VALUE_OUT_OF_RANGE)
        << c.name;
    EXPECT_TRUE(cap.contains("SplFileFmtWav::do_create_from_scratch(): Invalid format")) << c.name;
    EXPECT_FALSE(w.wav.is_file_valid()) << c.name;
    EXPECT_EQ(w.content().size(), 0u) << c.name;
  }
}

TEST(SplFileFmtWav, a_write_past_the_largest_data_size_writes_nothing) {
  kiv::test::TempDir dir;
  Writer w(dir / "big.wav");
  // 24-bit stereo: 6-byte frames, so 715827882 frames fill 4294967292 bytes.
  ASSERT_EQ(w.wav.create_from_scratch(w.file, 2, SplFileBitFmt_S24, 44100.0, 0), 0);
  const std::vector<float> frame(4, 0.0f);
  kiv::test::LogCapture cap;
  EXPECT_EQ(w.wav.write_data(w.file, frame.data(), 715827882, 1), Err_VALUE_OUT_OF_RANGE);
  EXPECT_TRUE(cap.contains("SplFileFmtWav::do_write_data(): Data would exceed the largest size of a file"));
  EXPECT_EQ(w.wav.get_length(), 0);
  EXPECT_EQ(w.content().size(), 44u);
}

} // namespace
