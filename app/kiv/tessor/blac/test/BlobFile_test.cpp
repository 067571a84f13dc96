#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/blac/BlobFileMgr.h"
#include "kiv/tessor/blac/BlobFileMgrImpl.h"
#include "kiv/tessor/blac/Err.h"

#include "kiv/math/Tiger.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/Mutex.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kiv::tessor::blac;
using Bytes = std::vector<std::uint8_t>;
using Hash = std::array<std::uint8_t, 24>;

Hash digest(const Bytes &data) {
  Hash h{};
  kiv::math::Tiger::process_file(data.data(), static_cast<std::int64_t>(data.size()), h.data());
  return h;
}

std::string hex(const Hash &h) {
  static const char digits[] = "0123456789abcdef";
  std::string txt;
  for (const std::uint8_t b : h) {
    txt += digits[b >> 4];
    txt += digits[b & 15];
  }
  return txt;
}

Bytes some_bytes(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    b[i] = static_cast<std::uint8_t>(i * 131 + seed + (i >> 8));
  }
  return b;
}

// Open descriptors of this process that name path.
int count_fds_on(const std::string &path) {
  int n = 0;
  for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) == path) {
      ++n;
    }
  }
  return n;
}

// The files inside the manager's private ghost folders.
std::vector<std::string> ghost_files(const std::string &temp) {
  std::vector<std::string> names;
  for (const auto &dir : fs::directory_iterator(temp)) {
    if (dir.path().filename().string().starts_with("blob-ghosts-")) {
      for (const auto &f : fs::directory_iterator(dir.path())) {
        names.push_back(f.path().string());
      }
    }
  }
  return names;
}

class BlobFileTest : public ::testing::Test {
protected:
  BlobFileTest() {
    fs::create_directory(_root / "blobs");
    fs::create_directory(_root / "temp");
    _blob_dir = _root / "blobs";
    _temp_dir = _root / "temp";
    _mgr = std::make_unique<BlobFileMgr>(*kiv::sys::FileRefFactory::from_utf8_path(_blob_dir),
                                         *kiv::sys::FileRefFactory::from_utf8_path(_temp_dir), _mutex);
  }

  std::string blob_path(const Hash &h) const {
    const std::string k = hex(h);
    return _blob_dir + "/" + k.substr(0, 2) + "/" + k.substr(2, 2) + "/" + k.substr(4, 2) + "/" + k + ".blob";
  }

  // A ghost holding data, committed under its digest.
  Hash commit(BlobFileHnd &hnd, const Bytes &data) {
    EXPECT_EQ(hnd.create(*_mgr), 0);
    EXPECT_EQ(hnd.write_block(data.data(), 0, static_cast<std::int32_t>(data.size())), 0);
    const Hash h = digest(data);
    EXPECT_EQ(hnd.commit_creation_with_check(h.data()), 0);
    return h;
  }

  kiv::test::TempDir _root;
  std::string _blob_dir;
  std::string _temp_dir;
  kiv::sys::Mutex _mutex;
  std::unique_ptr<BlobFileMgr> _mgr;
};

TEST(BlobFileKey, TheTextFormIsFortyEightLowercaseDigits) {
  std::uint8_t bytes[24];
  for (int i = 0; i < 24; ++i) {
    bytes[i] = static_cast<std::uint8_t>(10 + 17 * i);
  }
  const BlobFileMgrImpl::HashKey key(bytes);
  EXPECT_EQ(key._string_val, "0a1b2c3d4e5f708192a3b4c5d6e7f8091a2b3c4d5e6f8091");
  EXPECT_TRUE(key.check_self());
  BlobFileMgrImpl::HashKey bad = key;
  for (const std::string &txt : {key._string_val + "0", key._string_val.substr(1), "0A" + key._string_val.substr(2),
                                "../" + key._string_val.substr(3)}) {
    bad._string_val = txt;
    EXPECT_FALSE(bad.check_self()) << txt;
  }
  EXPECT_TRUE(bad != key);
}

TEST_F(BlobFileTest, ABlobIsFoundThreeFoldersDeepUnderItsDigest) {
  std::uint8_t bytes[24];
  for (int i = 0; i < 24; ++i) {
    bytes[i] = static_cast<std::uint8_t>(10 + 17 * i);
  }
  const std::string name = "0a1b2c3d4e5f708192a3b4c5d6e7f8091a2b3c4d5e6f8091.blob";
  fs::create_directories(_blob_dir + "/0a/1b/2c");
  std::ofstream(_blob_dir + "/0a/1b/2c/" + name) << "stored";
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.open(*_mgr, bytes), 0);
  EXPECT_TRUE(hnd.can_be_read());
  EXPECT_FALSE(hnd.can_be_written());
  EXPECT_EQ(hnd.get_length(), 6);
  char buf[6];
  EXPECT_EQ(hnd.read_block(buf, 0, 6), 0);
  EXPECT_EQ(std::string(buf, 6), "stored");
  EXPECT_EQ(hnd.close(), 0);
  EXPECT_FALSE(hnd.is_open());
}

TEST_F(BlobFileTest, ACommittedGhostLeavesTheTemporaryFolderAndIsReadBack) {
  const Bytes data = some_bytes(10000, 3);
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.create(*_mgr), 0);
  EXPECT_TRUE(hnd.can_be_written());
  ASSERT_EQ(ghost_files(_temp_dir).size(), 1u);
  const std::string ghost = ghost_files(_temp_dir)[0];
  EXPECT_TRUE(fs::path(ghost).filename().string().starts_with("blob-ghost-"));
  struct stat st {};
  ASSERT_EQ(::stat(fs::path(ghost).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(hnd.write_block(data.data(), 0, 5000), 0);
  ASSERT_EQ(hnd.write_block(data.data() + 5000, 5000, 5000), 0);
  Hash h{};
  ASSERT_EQ(hnd.compute_hash(h.data()), 0);
  EXPECT_EQ(h, digest(data));
  ASSERT_EQ(hnd.commit_creation_with_check(h.data()), 0);
  EXPECT_TRUE(ghost_files(_temp_dir).empty());
  EXPECT_TRUE(fs::is_regular_file(blob_path(h)));
  EXPECT_FALSE(hnd.can_be_written());
  EXPECT_TRUE(hnd.can_be_read());
  EXPECT_EQ(hnd.check_hash(h.data()), 0);
  Bytes back(data.size());
  ASSERT_EQ(hnd.read_block(back.data(), 0, static_cast<std::int32_t>(back.size())), 0);
  EXPECT_EQ(back, data);
  EXPECT_NE(hnd.write_block(data.data(), 0, 1), 0);
  EXPECT_EQ(hnd.close(), 0);
}

TEST_F(BlobFileTest, TwoHandlesShareOneOpenFileUntilTheSecondClose) {
  BlobFileHnd writer;
  const Hash h = commit(writer, some_bytes(300, 9));
  ASSERT_EQ(writer.close(), 0);
  const std::string path = blob_path(h);
  EXPECT_EQ(count_fds_on(path), 0);
  BlobFileHnd a;
  BlobFileHnd b;
  ASSERT_EQ(a.open(*_mgr, h.data()), 0);
  ASSERT_EQ(b.open(*_mgr, h.data()), 0);
  EXPECT_EQ(count_fds_on(path), 1);
  EXPECT_EQ(a.close(), 0);
  EXPECT_EQ(count_fds_on(path), 1);
  std::uint8_t byte = 0;
  EXPECT_EQ(b.read_block(&byte, 299, 1), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(count_fds_on(path), 0);
}

TEST_F(BlobFileTest, AWrongDigestKeepsTheGhostWritableAndDisposeDeletesIt) {
  const Bytes data = some_bytes(100, 1);
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.create(*_mgr), 0);
  ASSERT_EQ(hnd.write_block(data.data(), 0, 100), 0);
  Hash wrong = digest(data);
  wrong[23] ^= 1;
  EXPECT_EQ(hnd.commit_creation_with_check(wrong.data()), Err_HASH_CHECK_FAILED);
  EXPECT_EQ(hnd.check_hash(wrong.data()), Err_HASH_CHECK_FAILED);
  EXPECT_TRUE(hnd.can_be_written());
  EXPECT_EQ(hnd.write_block(data.data(), 100, 100), 0);
  EXPECT_EQ(hnd.get_length(), 200);
  EXPECT_EQ(hnd.set_length(50), 0);
  EXPECT_EQ(hnd.get_length(), 50);
  ASSERT_EQ(ghost_files(_temp_dir).size(), 1u);
  EXPECT_EQ(hnd.dispose(), 0);
  EXPECT_TRUE(ghost_files(_temp_dir).empty());
  EXPECT_FALSE(hnd.is_open());
  EXPECT_FALSE(fs::exists(_blob_dir + "/" + hex(wrong).substr(0, 2)));
}

TEST_F(BlobFileTest, WrongHandleStatesAreRefused) {
  BlobFileHnd blob;
  const Hash h = commit(blob, some_bytes(64, 5));
  // The same content again: already stored, the ghost stays for the caller.
  BlobFileHnd again;
  ASSERT_EQ(again.create(*_mgr), 0);
  const Bytes data = some_bytes(64, 5);
  ASSERT_EQ(again.write_block(data.data(), 0, 64), 0);
  EXPECT_EQ(again.commit_creation_with_check(h.data()), Err_BLOB_ALREADY_EXISTS);
  EXPECT_TRUE(again.can_be_written());
  EXPECT_EQ(again.close(), Err_HANDLE_IS_NOT_HASHED);
  EXPECT_EQ(blob.dispose(), Err_HANDLE_IS_NOT_GHOST);
  EXPECT_EQ(blob.commit_creation_with_check(h.data()), Err_HANDLE_IS_NOT_GHOST);
  EXPECT_EQ(again.dispose(), 0);
  EXPECT_EQ(blob.close(), 0);

  BlobFileHnd unbound;
  Hash out{};
  std::uint8_t byte = 0;
  EXPECT_EQ(unbound.get_length(), -1);
  EXPECT_FALSE(unbound.can_be_read());
  EXPECT_FALSE(unbound.can_be_written());
  EXPECT_EQ(unbound.close(), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.dispose(), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.commit_creation_with_check(h.data()), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.set_length(1), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.read_block(&byte, 0, 1), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.write_block(&byte, 0, 1), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.compute_hash(out.data()), Err_HANDLE_IS_NOT_OPEN);
  EXPECT_EQ(unbound.check_hash(out.data()), Err_HANDLE_IS_NOT_OPEN);

  // A digest with no blob: the file layer's code, nothing registered.
  kiv::test::LogCapture log;
  Hash missing = h;
  missing[0] ^= 0xff;
  EXPECT_LT(unbound.open(*_mgr, missing.data()), 0);
  EXPECT_FALSE(unbound.is_open());
}

TEST_F(BlobFileTest, ABlobStoredByAnotherProcessStaysAsItIs) {
  const Bytes data = some_bytes(40, 7);
  const Hash h = digest(data);
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.create(*_mgr), 0);
  ASSERT_EQ(hnd.write_block(data.data(), 0, 40), 0);
  const std::string path = blob_path(h);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "theirs";
  EXPECT_EQ(hnd.commit_creation_with_check(h.data()), Err_BLOB_ALREADY_EXISTS);
  EXPECT_EQ(kiv::test::read_file(path), "theirs");
  EXPECT_TRUE(hnd.can_be_written());
  EXPECT_EQ(hnd.dispose(), 0);
}

TEST_F(BlobFileTest, TheDigestOfAnEmptyGhostIsThatOfNoBytes) {
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.create(*_mgr), 0);
  Hash h{};
  ASSERT_EQ(hnd.compute_hash(h.data()), 0);
  EXPECT_EQ(hex(h), "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3");
  EXPECT_EQ(hnd.commit_creation_with_check(h.data()), 0);
  EXPECT_EQ(hnd.get_length(), 0);
  EXPECT_EQ(hnd.close(), 0);
}

TEST_F(BlobFileTest, ABoundHandleDestroyedLogsAndLetsGo) {
  kiv::test::LogCapture log;
  Hash h{};
  {
    BlobFileHnd blob;
    h = commit(blob, some_bytes(10, 2));
  }
  EXPECT_TRUE(log.contains("BlobFileHnd not closed"));
  EXPECT_EQ(count_fds_on(blob_path(h)), 0);
  {
    BlobFileHnd ghost;
    ASSERT_EQ(ghost.create(*_mgr), 0);
    ASSERT_EQ(ghost_files(_temp_dir).size(), 1u);
  }
  EXPECT_TRUE(ghost_files(_temp_dir).empty());
  // Both were let go: the manager has nothing left to report.
  _mgr.reset();
  EXPECT_FALSE(log.contains("remaining open resources"));
}

TEST_F(BlobFileTest, TheManagerDeletesLeftGhostsAndUnbindsHandles) {
  BlobFileHnd ghost;
  BlobFileHnd blob;
  ASSERT_EQ(ghost.create(*_mgr), 0);
  commit(blob, some_bytes(20, 4));
  kiv::test::LogCapture log;
  _mgr.reset();
  EXPECT_TRUE(log.contains("dtor (): Warning, remaining open resources: 1 hashed files, 1 ghost files, 2 handles."));
  EXPECT_TRUE(log.contains("dtor (): Ghost file \""));
  EXPECT_FALSE(ghost.is_open());
  EXPECT_FALSE(blob.is_open());
  EXPECT_TRUE(fs::is_empty(_temp_dir));
}

TEST_F(BlobFileTest, AFolderThatCannotBeMadeKeepsTheGhost) {
  const Bytes data = some_bytes(50, 8);
  const Hash h = digest(data);
  // A file where the first folder level should be.
  std::ofstream(_blob_dir + "/" + hex(h).substr(0, 2)) << "in the way";
  BlobFileHnd hnd;
  ASSERT_EQ(hnd.create(*_mgr), 0);
  ASSERT_EQ(hnd.write_block(data.data(), 0, 50), 0);
  kiv::test::LogCapture log;
  EXPECT_EQ(hnd.commit_creation_with_check(h.data()), Err_INTERNAL);
  EXPECT_TRUE(hnd.can_be_written());
  EXPECT_EQ(ghost_files(_temp_dir).size(), 1u);
  fs::remove(_blob_dir + "/" + hex(h).substr(0, 2));
  EXPECT_EQ(hnd.commit_creation_with_check(h.data()), 0);
  EXPECT_EQ(hnd.close(), 0);
}

TEST(BlobFileMgr, ACommitAcrossFileSystemsCopiesBesideTheBlob) {
  struct stat shm {};
  struct stat tmp {};
  kiv::test::TempDir root;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(root.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  char templ[] = "/dev/shm/kiv-blob-test-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  kiv::sys::Mutex mutex;
  {
    BlobFileMgr mgr(*kiv::sys::FileRefFactory::from_utf8_path(root.path()),
                    *kiv::sys::FileRefFactory::from_utf8_path(templ), mutex);
    const Bytes data = some_bytes(5000, 6);
    const Hash h = digest(data);
    BlobFileHnd hnd;
    ASSERT_EQ(hnd.create(mgr), 0);
    ASSERT_EQ(hnd.write_block(data.data(), 0, 5000), 0);
    ASSERT_EQ(hnd.commit_creation_with_check(h.data()), 0);
    Bytes back(5000);
    ASSERT_EQ(hnd.read_block(back.data(), 0, 5000), 0);
    EXPECT_EQ(back, data);
    EXPECT_EQ(hnd.close(), 0);
    const std::string k = hex(h);
    int nbr_files = 0;
    for (const auto &e : fs::recursive_directory_iterator(root.path())) {
      nbr_files += e.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(nbr_files, 1);
  }
  EXPECT_TRUE(fs::is_empty(templ));
  fs::remove(templ);
}

} // namespace
