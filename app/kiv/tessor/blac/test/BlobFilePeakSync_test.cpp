// A user's compressed sample stored as a blob and recorded in the peak cache
// database, then found again by a new manager and a new connection.

#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/blac/BlobFileMgr.h"

#include "kiv/math/Tiger.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/Guid.h"
#include "kiv/sys/Mutex.h"
#include "kiv/tolk/Database.h"
#include "kiv/tolk/Expr.h"
#include "kiv/tolk/TableDesc.h"
#include "kiv/tolk/TableDescManager.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kiv::tolk::Expr;
using kiv::tolk::Text;
using Bytes = std::vector<std::uint8_t>;

struct PeakRow {
  Text _spl_guid;
  Text _blob_hash;
};

class PeakTable : public kiv::tolk::TableDesc {
public:
  PeakTable() {
    set_tbl_name("peak");
    push_col(&PeakRow::_spl_guid, "_spl_guid");
    push_col(&PeakRow::_blob_hash, "_blob_hash");
  }
};

class RowReader {
public:
  void read(kiv::tolk::Database::ResultRow &row) {
    ASSERT_EQ(row._nbr_col, 2);
    rows.push_back({row._value_0_arr[0], row._value_0_arr[1]});
  }
  std::vector<std::array<std::string, 2>> rows;
};

// One second of a 440 Hz tone in 16-bit samples, deflated.
Bytes compressed_sample() {
  std::vector<std::int16_t> pcm(44100);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
  }
  uLongf len = compressBound(static_cast<uLong>(pcm.size() * 2));
  Bytes out(len);
  EXPECT_EQ(compress2(out.data(), &len, reinterpret_cast<const Bytef *>(pcm.data()),
                      static_cast<uLong>(pcm.size() * 2), 9),
            Z_OK);
  out.resize(len);
  return out;
}

std::string hex(const std::uint8_t *h) {
  static const char digits[] = "0123456789abcdef";
  std::string txt;
  for (int i = 0; i < 24; ++i) {
    txt += digits[h[i] >> 4];
    txt += digits[h[i] & 15];
  }
  return txt;
}

bool unhex(const std::string &txt, std::uint8_t *h) {
  if (txt.size() != 48) {
    return false;
  }
  for (int i = 0; i < 24; ++i) {
    h[i] = static_cast<std::uint8_t>(std::stoi(txt.substr(static_cast<std::size_t>(i * 2), 2), nullptr, 16));
  }
  return true;
}

TEST(BlobFilePeakSync, ACommittedSampleAndItsRowAreFoundAgainAfterARestart) {
  kiv::test::TempDir root;
  std::filesystem::create_directory(root / "blobs");
  std::filesystem::create_directory(root / "temp");
  const auto blob_dir = kiv::sys::FileRefFactory::from_utf8_path(root / "blobs");
  const auto temp_dir = kiv::sys::FileRefFactory::from_utf8_path(root / "temp");
  PeakTable table;
  const Bytes sample = compressed_sample();
  ASSERT_GT(sample.size(), 100u);
  kiv::sys::Guid guid;
  guid.generate();
  const std::string guid_txt = guid.to_string(false, true);

  {
    kiv::sys::Mutex mutex;
    kiv::tessor::blac::BlobFileMgr mgr(*blob_dir, *temp_dir, mutex);
    kiv::tessor::blac::BlobFileHnd hnd;
    ASSERT_EQ(hnd.create(mgr), 0);
    ASSERT_EQ(hnd.write_block(sample.data(), 0, static_cast<std::int32_t>(sample.size())), 0);
    std::uint8_t h[24];
    kiv::math::Tiger tiger;
    tiger.process_block(sample.data(), static_cast<std::int64_t>(sample.size()));
    tiger.get_hash(h);
    ASSERT_EQ(hnd.commit_creation_with_check(h), 0);
    ASSERT_EQ(hnd.close(), 0);

    kiv::tolk::Database db;
    ASSERT_EQ(db.open(root / "peak_sync.db"), 0);
    ASSERT_EQ(kiv::tolk::TableDescManager::use_instance().init_tables(db), 0);
    Expr insert;
    insert.insert_or_ignore_into(table).values(Expr(Text(guid_txt)) | Expr(Text(hex(h)))).end();
    ASSERT_EQ(db.exec(insert), 0);
  }

  kiv::sys::Mutex mutex;
  kiv::tessor::blac::BlobFileMgr mgr(*blob_dir, *temp_dir, mutex);
  kiv::tolk::Database db;
  ASSERT_EQ(db.open(root / "peak_sync.db"), 0);
  ASSERT_EQ(kiv::tolk::TableDescManager::use_instance().init_tables(db), 0);
  Expr query;
  query.select_every_col_from(table).where(kiv::tolk::col(&PeakRow::_spl_guid) == Expr(Text(guid_txt))).end();
  EXPECT_TRUE(db.has(query));
  RowReader reader;
  ASSERT_EQ((db.exec<RowReader, &RowReader::read>(reader, query)), 0);
  ASSERT_EQ(reader.rows.size(), 1u);
  EXPECT_EQ(reader.rows[0][0], guid_txt);
  std::uint8_t h[24];
  ASSERT_TRUE(unhex(reader.rows[0][1], h));

  kiv::tessor::blac::BlobFileHnd hnd;
  ASSERT_EQ(hnd.open(mgr, h), 0);
  EXPECT_EQ(hnd.check_hash(h), 0);
  ASSERT_EQ(hnd.get_length(), static_cast<std::int64_t>(sample.size()));
  Bytes back(sample.size());
  ASSERT_EQ(hnd.read_block(back.data(), 0, static_cast<std::int32_t>(back.size())), 0);
  EXPECT_EQ(back, sample);
  EXPECT_EQ(hnd.close(), 0);
}

} // namespace
