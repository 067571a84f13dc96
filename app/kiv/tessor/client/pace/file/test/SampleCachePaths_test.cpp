#include "kiv/tessor/client/pace/file/SampleCachePaths.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::tessor::client::pace::SampleCachePaths;

TEST(SampleCachePaths, SampleFilesAreNamedByTheIdentifierUnderTheSampleFolder) {
  SampleCachePaths &paths = SampleCachePaths::use_instance();
  kiv::sys::Guid guid;
  guid.from_string("0123456789abcdef0123456789ABCDEF");
  paths.set_sample_path("/data/samples");
  EXPECT_EQ(paths.get_sample_path(), "/data/samples");
  EXPECT_EQ(paths.get_sample_wav_path(guid), "/data/samples/main/0123456789abcdef0123456789abcdef.wav");
  EXPECT_EQ(paths.get_sample_peak_path(guid), "/data/samples/peaks/0123456789abcdef0123456789abcdef.peak");

  // Changing the folder changes every derived path at once.
  paths.set_sample_path("/other");
  EXPECT_EQ(paths.get_sample_peak_path(guid), "/other/peaks/0123456789abcdef0123456789abcdef.peak");

  paths.set_sample_path("");
  EXPECT_EQ(paths.get_sample_wav_path(guid), "");
  EXPECT_EQ(paths.get_sample_peak_path(guid), "");
}

TEST(SampleCachePaths, TheDefaultFolderLiesInTheDocumentsFolder) {
  kiv::test::TempDir home;
  kiv::test::ScopedEnv env_home("HOME", home.path());
  kiv::test::ScopedEnv env_cfg("XDG_CONFIG_HOME", home / "config");
  const std::string path = SampleCachePaths::get_default_sample_path();
  EXPECT_EQ(path.rfind("/Dranvek/Kiv Tessor/samples"), path.size() - std::string("/Dranvek/Kiv Tessor/samples").size())
      << path;
  EXPECT_EQ(path.rfind(home.path(), 0), 0u) << path;
}

} // namespace
