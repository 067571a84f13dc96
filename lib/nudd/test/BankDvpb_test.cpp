#include "nudd/BankConverterInterface.h"
#include "nudd/BankManager.h"
#include "nudd/ChunkPluginId.h"
#include "nudd/DvpbFileOp.h"
#include "nudd/ProgramSlot.h"
#include "nudd/StateChunkReader.h"

#include "basic/ByteOrder.h"
#include "basic/IffChunk.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

nudd::ProgramSlot make_prog(long n, long m, int seed, const char *name = "Prog") {
  nudd::ProgramSlot p;
  p.set_name(name);
  p.set_nbr_param(n);
  p.set_extra_byte_size(m);
  for (long i = 0; i < n; ++i) {
    p.set_param(i, static_cast<float>((i * 7 + seed) % 100) / 100.0f);
  }
  for (long i = 0; i < m; ++i) {
    p.set_extra_byte(i, static_cast<std::uint8_t>(i + seed));
  }
  return p;
}

nudd::BankManager make_bank(long nbr_prog, long n, long m) {
  nudd::BankManager bank(nbr_prog);
  for (long i = 0; i < nbr_prog; ++i) {
    bank[i] = make_prog(n, m, static_cast<int>(i), ("Prog " + std::to_string(i)).c_str());
  }
  return bank;
}

Bytes image_of(const basic::SerializableInterface &obj) {
  Bytes b(static_cast<size_t>(obj.get_object_size()));
  EXPECT_EQ(0, obj.write_to_memory(b.data()));
  return b;
}

Bytes dvpb_of(const nudd::BankManager &bank) {
  const Bytes body = image_of(bank);
  Bytes f(8 + body.size());
  std::memcpy(f.data(), "DVPB", 4);
  basic::write_be_i32(f.data() + 4, static_cast<std::int32_t>(body.size()));
  std::copy(body.begin(), body.end(), f.begin() + 8);
  return f;
}

void write_file(const std::string &path, const Bytes &b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

void expect_same_bank(const nudd::BankManager &a, const nudd::BankManager &b) {
  ASSERT_EQ(a.get_nbr_prog(), b.get_nbr_prog());
  for (long i = 0; i < a.get_nbr_prog(); ++i) {
    EXPECT_STREQ(a[i].get_name(), b[i].get_name());
    ASSERT_EQ(a[i].get_nbr_param(), b[i].get_nbr_param());
    ASSERT_EQ(a[i].get_extra_byte_size(), b[i].get_extra_byte_size());
    for (long k = 0; k < a[i].get_nbr_param(); ++k) {
      EXPECT_EQ(a[i].get_param(k), b[i].get_param(k));
    }
    for (long k = 0; k < a[i].get_extra_byte_size(); ++k) {
      EXPECT_EQ(a[i].get_extra_byte(k), b[i].get_extra_byte(k));
    }
  }
}

TEST(BankDvpbProgram, ANewProgramIsA76ByteRecord) {
  const nudd::ProgramSlot p;
  EXPECT_STREQ("Default", p.get_name());
  EXPECT_EQ(nullptr, p.use_extra_byte_buf());
  const Bytes b = image_of(p);
  ASSERT_EQ(76u, b.size());
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 'D', 'e', 'f', 'a', 'u', 'l', 't', 0}), Bytes(b.begin(), b.begin() + 20));
}

TEST(BankDvpbProgram, ARecordOf429ValuesAnd5292BytesIs7084Bytes) {
  const nudd::ProgramSlot p = make_prog(429, 5292, 3);
  EXPECT_EQ(7084, nudd::ProgramSlot::get_object_size_from_param(429, 5292));
  const Bytes b = image_of(p);
  ASSERT_EQ(7084u, b.size());
  EXPECT_EQ((Bytes{0x00, 0x40, 0x01, 0xAD, 0x00, 0x00, 0x14, 0xAC}), Bytes(b.begin() + 4, b.begin() + 12));
  nudd::ProgramSlot back;
  ASSERT_EQ(0, back.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  nudd::BankManager x(1);
  nudd::BankManager y(1);
  x[0] = p;
  y[0] = back;
  expect_same_bank(x, y);
}

TEST(BankDvpbProgram, NamesAreCutTo63AndAssignmentKeepsTheTargetsFlags) {
  nudd::ProgramSlot p;
  p.set_name(std::string(70, 'n'));
  EXPECT_EQ(std::string(63, 'n'), p.get_name());
  nudd::ProgramSlot src = make_prog(3, 2, 1, "Src");
  src.set_flags(7);
  nudd::ProgramSlot dst;
  dst = src;
  EXPECT_EQ(0, dst.get_flags());
  EXPECT_STREQ("Src", dst.get_name());
  EXPECT_EQ(3, dst.get_nbr_param());
  nudd::ProgramSlot copy(src);
  EXPECT_EQ(7, copy.get_flags());
}

TEST(BankDvpbProgram, ARecordWithANameFieldOf32ReadsBack) {
  Bytes b(12 + 32 + 4 * 2 + 3, 0);
  basic::write_be_i32(b.data(), 5);
  basic::write_be_i16(b.data() + 4, 32);
  basic::write_be_i16(b.data() + 6, 2);
  basic::write_be_i32(b.data() + 8, 3);
  std::memcpy(b.data() + 12, "Short", 6);
  basic::write_be_f32(b.data() + 44, 0.25f);
  basic::write_be_f32(b.data() + 48, 0.75f);
  b[52] = 9;
  b[53] = 8;
  b[54] = 7;
  nudd::ProgramSlot p;
  ASSERT_EQ(0, p.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_STREQ("Short", p.get_name());
  EXPECT_EQ(5, p.get_flags());
  ASSERT_EQ(2, p.get_nbr_param());
  EXPECT_EQ(0.25f, p.get_param(0));
  EXPECT_EQ(0.75f, p.get_param(1));
  ASSERT_EQ(3, p.get_extra_byte_size());
  EXPECT_EQ(7, p.get_extra_byte(2));
}

TEST(BankDvpbProgram, ShortOrLyingRecordsAreRefusedWithoutChange) {
  const Bytes good = image_of(make_prog(4, 10, 0));
  struct Case {
    const char *what;
    int offset;
    int field_size;
    std::int32_t val;
    std::int64_t len_cut;
  };
  const Case cases[] = {
      {"too short for the header", -1, 0, 0, static_cast<std::int64_t>(good.size()) - 11},
      {"one byte short", -1, 0, 0, 1},
      {"more values than bytes", 6, 2, 5, 0},
      {"negative value count", 6, 2, -1, 0},
      {"more extra bytes than given", 8, 4, 11, 0},
      {"negative extra size", 8, 4, -5, 0},
      {"huge extra size", 8, 4, 0x7FFFFFFF, 0},
      {"name field past the end", 4, 2, 0x7FFF, 0},
      {"negative name field", 4, 2, -2, 0},
  };
  for (const Case &c : cases) {
    Bytes b = good;
    if (c.field_size == 2) {
      basic::write_be_i16(b.data() + c.offset, static_cast<std::int16_t>(c.val));
    } else if (c.field_size == 4) {
      basic::write_be_i32(b.data() + c.offset, c.val);
    }
    nudd::ProgramSlot p = make_prog(2, 1, 5, "Kept");
    EXPECT_NE(0, p.read_from_memory(b.data(), static_cast<std::int64_t>(b.size()) - c.len_cut)) << c.what;
    EXPECT_STREQ("Kept", p.get_name()) << c.what;
    EXPECT_EQ(2, p.get_nbr_param()) << c.what;
  }
}

TEST(BankDvpbProgram, ValuesAreClampedAndNanIsRefused) {
  nudd::ProgramSlot src = make_prog(3, 0, 0);
  src.set_param(0, 1.5f);
  src.set_param(1, -2.0f);
  Bytes b = image_of(src);
  nudd::ProgramSlot p;
  ASSERT_EQ(0, p.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_EQ(1.0f, p.get_param(0));
  EXPECT_EQ(0.0f, p.get_param(1));
  basic::write_be_f32(b.data() + 76 + 8, std::numeric_limits<float>::quiet_NaN());
  nudd::ProgramSlot q;
  EXPECT_NE(0, q.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_EQ(0, q.get_nbr_param());
}

TEST(BankDvpbBank, TwelveProgramsMakeAn85016ByteImage) {
  const nudd::BankManager bank = make_bank(12, 429, 5292);
  const Bytes b = image_of(bank);
  ASSERT_EQ(85016u, b.size());
  EXPECT_EQ((Bytes{0, 0, 0, 0x0C, 0, 0, 0x1B, 0xAC}), Bytes(b.begin(), b.begin() + 8));
  EXPECT_EQ(8, nudd::BankManager::get_header_size());
  nudd::BankManager back;
  ASSERT_EQ(0, back.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  expect_same_bank(bank, back);
}

TEST(BankDvpbBank, AnImageOfOneProgramLeavesABankOfOne) {
  const Bytes b = image_of(make_bank(1, 4, 2));
  nudd::BankManager bank = make_bank(12, 4, 2);
  ASSERT_EQ(0, bank.read_from_memory(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_EQ(1, bank.get_nbr_prog());
}

TEST(BankDvpbBank, LyingImagesLeaveTheBankUnchanged) {
  const Bytes good = image_of(make_bank(3, 4, 2));
  struct Case {
    const char *what;
    int offset;
    std::int32_t val;
    std::int64_t len_cut;
  };
  const Case cases[] = {
      {"negative count", 0, -1, 0},         {"no program", 0, 0, 0},           {"more programs than bytes", 0, 4, 0},
      {"huge count", 0, 0x7FFFFFFF, 0},    {"record size too small", 4, 11, 0}, {"stride past the end", 4, 200, 0},
      {"last record cut", -1, 0, 1},        {"header only", -1, 0, static_cast<std::int64_t>(good.size()) - 8},
      {"short header", -1, 0, static_cast<std::int64_t>(good.size()) - 7},
  };
  for (const Case &c : cases) {
    Bytes b = good;
    if (c.offset >= 0) {
      basic::write_be_i32(b.data() + c.offset, c.val);
    }
    nudd::BankManager bank = make_bank(2, 1, 1);
    EXPECT_NE(0, bank.read_from_memory(b.data(), static_cast<std::int64_t>(b.size()) - c.len_cut)) << c.what;
    EXPECT_EQ(2, bank.get_nbr_prog()) << c.what;
    EXPECT_EQ(1, bank[0].get_nbr_param()) << c.what;
  }
}

TEST(BankDvpbBank, ProgramsOfDifferentShapesCannotBeWritten) {
  nudd::BankManager bank = make_bank(2, 4, 2);
  bank[1].set_nbr_param(5);
  EXPECT_EQ(-1, bank.get_object_size());
  Bytes b(1000);
  EXPECT_NE(0, bank.write_to_memory(b.data()));
}

TEST(BankDvpbBank, ResizeStoreAndLoad) {
  nudd::BankManager bank(2);
  bank.store(1, make_prog(3, 0, 1, "One"));
  bank.set_nbr_prog(4);
  EXPECT_STREQ("One", bank[1].get_name());
  EXPECT_STREQ("Default", bank[3].get_name());
  bank.set_nbr_prog(0);
  EXPECT_EQ(4, bank.get_nbr_prog());
  nudd::ProgramSlot p;
  bank.load(1, p);
  EXPECT_STREQ("One", p.get_name());
}

class RefusingConverter : public nudd::BankConverterInterface {
public:
  bool convert_bank(nudd::BankManager &) override { return false; }
  bool convert_prog(nudd::ProgramSlot &) override { return false; }
};

class BankDvpbFiles : public ::testing::Test {
protected:
  kiv::test::TempDir dir;
};

TEST_F(BankDvpbFiles, SaveThenLoadRoundTrips) {
  const nudd::BankManager bank = make_bank(12, 429, 5292);
  const std::string path = dir / "bank.dvpb";
  ASSERT_EQ(0, nudd::DvpbFileOp::save_bank(path, bank));
  EXPECT_EQ(85024u, kiv::test::read_file(path).size());
  nudd::BankManager back;
  ASSERT_EQ(0, nudd::DvpbFileOp::load_bank(path, back, nullptr, false));
  expect_same_bank(bank, back);
  nudd::BankManager strict_back = make_bank(12, 429, 1);
  ASSERT_EQ(0, nudd::DvpbFileOp::load_bank(path, strict_back, nullptr, true));
  expect_same_bank(bank, strict_back);
}

TEST_F(BankDvpbFiles, BadFilesAnswerTheirCodesAndChangeNothing) {
  const Bytes good = dvpb_of(make_bank(2, 4, 2));
  Bytes wrong_magic = good;
  wrong_magic[3] = 'A';
  Bytes announced_more(good.begin(), good.begin() + 8);
  basic::write_be_i32(announced_more.data() + 4, 100);
  announced_more.resize(8 + 50, 0);
  Bytes huge = good;
  basic::write_be_i32(huge.data() + 4, 64 * 1024 * 1024 + 1);
  Bytes negative = good;
  basic::write_be_i32(negative.data() + 4, -8);
  Bytes garbage_body = good;
  basic::write_be_i32(garbage_body.data() + 8, 1000);
  struct Case {
    const char *what;
    Bytes bytes;
    int code;
  };
  const Case cases[] = {
      {"DVPA", wrong_magic, -1010},
      {"5 bytes", Bytes(good.begin(), good.begin() + 5), -1005},
      {"100 announced, 50 present", announced_more, -1009},
      {"above 64 MiB", huge, -1009},
      {"negative length", negative, -1009},
      {"body not a bank", garbage_body, -1007},
  };
  for (const Case &c : cases) {
    const std::string path = dir / "bad.dvpb";
    write_file(path, c.bytes);
    nudd::BankManager bank = make_bank(3, 1, 0);
    EXPECT_EQ(c.code, nudd::DvpbFileOp::load_bank(path, bank, nullptr, false)) << c.what;
    EXPECT_EQ(3, bank.get_nbr_prog()) << c.what;
    nudd::BankManager mem_bank = make_bank(3, 1, 0);
    EXPECT_EQ(c.code, nudd::DvpbFileOp::load_bank_mem(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()),
                                                      mem_bank, nullptr, false))
        << c.what;
    EXPECT_EQ(3, mem_bank.get_nbr_prog()) << c.what;
  }
  nudd::BankManager bank;
  EXPECT_EQ(-1002, nudd::DvpbFileOp::load_bank(dir / "missing.dvpb", bank, nullptr, false));
  EXPECT_EQ(-1005, nudd::DvpbFileOp::load_bank_mem(nullptr, 0, bank, nullptr, false));
}

TEST_F(BankDvpbFiles, StrictLoadingChecksCountsAndShapes) {
  const std::string path = dir / "twelve.dvpb";
  ASSERT_EQ(0, nudd::DvpbFileOp::save_bank(path, make_bank(12, 429, 0)));
  nudd::BankManager one = make_bank(1, 429, 0);
  EXPECT_EQ(-1011, nudd::DvpbFileOp::load_bank(path, one, nullptr, true));
  EXPECT_EQ(1, one.get_nbr_prog());
  EXPECT_EQ(0, nudd::DvpbFileOp::load_bank(path, one, nullptr, false));
  EXPECT_EQ(12, one.get_nbr_prog());

  nudd::BankManager target = make_bank(12, 429, 0);
  nudd::BankManager file_bank = make_bank(12, 429, 0);
  for (long i = 0; i < 12; ++i) {
    file_bank[i].set_nbr_param(428);
  }
  ASSERT_EQ(0, nudd::DvpbFileOp::save_bank(path, file_bank));
  EXPECT_EQ(-1012, nudd::DvpbFileOp::load_bank(path, target, nullptr, true));
  EXPECT_EQ(429, target[3].get_nbr_param());

  RefusingConverter refuse;
  EXPECT_EQ(-1013, nudd::DvpbFileOp::load_bank(path, target, &refuse, false));
  EXPECT_EQ(429, target[0].get_nbr_param());
}

TEST_F(BankDvpbFiles, MemoryImagesMustHoldTheAnnouncedBody) {
  const Bytes good = dvpb_of(make_bank(2, 4, 2));
  nudd::BankManager bank;
  EXPECT_EQ(-1009, nudd::DvpbFileOp::load_bank_mem(good.data(), static_cast<std::int64_t>(good.size()) - 1, bank,
                                                  nullptr, false));
  EXPECT_EQ(1, bank.get_nbr_prog());
  EXPECT_EQ(0, nudd::DvpbFileOp::load_bank_mem(good.data(), static_cast<std::int64_t>(good.size()), bank, nullptr,
                                              false));
  EXPECT_EQ(2, bank.get_nbr_prog());
}

TEST_F(BankDvpbFiles, SavingIntoAMissingFolderFails) {
  EXPECT_EQ(-1002, nudd::DvpbFileOp::save_bank(dir / "no/such/bank.dvpb", make_bank(1, 2, 0)));
}

std::vector<std::string> entries(const std::string &path) {
  std::vector<std::string> v;
  DIR *d = opendir(path.c_str());
  while (dirent *e = readdir(d)) {
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
      v.push_back(e->d_name);
    }
  }
  closedir(d);
  return v;
}

TEST_F(BankDvpbFiles, AFailedSaveKeepsThePreviousFile) {
  const std::string path = dir / "keep.dvpb";
  ASSERT_EQ(0, nudd::DvpbFileOp::save_bank(path, make_bank(1, 2, 0)));
  const std::string before = kiv::test::read_file(path);

  nudd::BankManager odd = make_bank(2, 4, 0);
  odd[1].set_nbr_param(3);
  EXPECT_EQ(-1006, nudd::DvpbFileOp::save_bank(path, odd));
  EXPECT_EQ(before, kiv::test::read_file(path));

  // A write cut short by the file-size limit, in a child process so that the
  // limit stays there.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &lim);
    const int ret = nudd::DvpbFileOp::save_bank(path, make_bank(12, 429, 5292));
    _exit(ret == -1008 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(before, kiv::test::read_file(path));
  EXPECT_EQ((std::vector<std::string>{"keep.dvpb"}), entries(dir.path()));
}

// State chunks.

Bytes record(const char tag[4], const Bytes &payload) {
  Bytes b(8 + payload.size());
  basic::IffChunk c(b.data());
  c.set_id(tag);
  c.set_size(static_cast<std::int32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), c.get_data());
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes &p : parts) {
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

const Bytes TVRN = {'T', 'V', 'R', 'N'};

nudd::StateChunkReader make_reader() {
  return nudd::StateChunkReader("TVRN", {{'P', 'R', 'O', 'G'}, {'N', 'O', 'T', 'E'}});
}

TEST(BankDvpbChunk, APluginIdRecordPutsTheNextAt12) {
  nudd::ChunkPluginId id;
  id.set_name("TVRN");
  Bytes b(12 + 8 + 2);
  basic::IffChunk c(b.data());
  c.set_id(nudd::ChunkPluginId::TAG);
  c.set_size(nudd::ChunkPluginId::SIZE);
  id.write(c.get_data());
  const basic::IffChunk next = c.jump_to_next(1);
  EXPECT_EQ(b.data() + 12, next.get_ptr());
  next.set_id("NOTE");
  next.set_size(2);
  EXPECT_TRUE(c.compare_id("PIID"));
  EXPECT_EQ(4u, c.get_size());
  EXPECT_EQ(4u, c.compute_aligned_size(4));
  EXPECT_EQ(b.data() + 8, c.get_nested_chunk().get_ptr());

  nudd::StateChunkReader reader = make_reader();
  ASSERT_EQ(0, reader.read(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_TRUE(reader.use_record(1).found_flag);
  EXPECT_EQ(b.data() + 20, reader.use_record(1).data_ptr);
  EXPECT_FALSE(reader.use_record(0).found_flag);
}

TEST(BankDvpbChunk, UnknownTagsAreSkipped) {
  const Bytes b = cat({record("PIID", TVRN), record("XTRA", {1, 2, 3}), record("PROG", {9, 9})});
  nudd::StateChunkReader reader = make_reader();
  ASSERT_EQ(0, reader.read(b.data(), static_cast<std::int64_t>(b.size())));
  EXPECT_EQ(2u, reader.use_record(0).size);
  EXPECT_EQ(9, reader.use_record(0).data_ptr[0]);
}

TEST(BankDvpbChunk, BadChunksAreRefused) {
  struct Case {
    const char *what;
    Bytes bytes;
    int code;
  };
  Bytes truncated = cat({record("PIID", TVRN), record("PROG", {1, 2, 3, 4})});
  truncated.resize(truncated.size() - 1);
  Bytes lying_tail = cat({record("PIID", TVRN), record("XTRA", {})});
  basic::write_be_i32(lying_tail.data() + 16, 0x7FFFFFFF);
  const Case cases[] = {
      {"repeated tag", cat({record("PIID", TVRN), record("PROG", {1}), record("PROG", {2})}), -3},
      {"repeated PIID", cat({record("PIID", TVRN), record("PIID", TVRN)}), -3},
      {"foreign PIID", cat({record("PIID", {'A', 'B', 'C', 'D'}), record("PROG", {1})}), -2},
      {"PIID of 5 bytes", cat({record("PIID", {'T', 'V', 'R', 'N', 0})}), -2},
      {"no PIID", cat({record("PROG", {1})}), -1},
      {"fewer than 8 bytes", Bytes{'P', 'I', 'I', 'D', 0, 0, 0}, -1},
      {"a known record cut", truncated, -4},
  };
  for (const Case &c : cases) {
    nudd::StateChunkReader reader = make_reader();
    EXPECT_EQ(c.code, reader.read(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()))) << c.what;
    EXPECT_FALSE(reader.use_record(0).found_flag) << c.what;
  }
  nudd::StateChunkReader reader = make_reader();
  EXPECT_EQ(0, reader.read(lying_tail.data(), static_cast<std::int64_t>(lying_tail.size())));
}

} // namespace
