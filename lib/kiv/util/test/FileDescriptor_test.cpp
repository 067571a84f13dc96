#include "kiv/util/FileDescriptor.h"

#include <gtest/gtest.h>

namespace {

using kiv::util::FileDescriptor;

TEST(FileDescriptor, FlagWordHoldsTheFourAttributes) {
  EXPECT_EQ(0, FileDescriptor::make_flags(false, false, false, false));
  EXPECT_EQ(FileDescriptor::Flags_DIR, FileDescriptor::make_flags(true, false, false, false));
  EXPECT_EQ(FileDescriptor::Flags_RO, FileDescriptor::make_flags(false, true, false, false));
  EXPECT_EQ(FileDescriptor::Flags_HIDDEN, FileDescriptor::make_flags(false, false, true, false));
  EXPECT_EQ(FileDescriptor::Flags_SYSTEM, FileDescriptor::make_flags(false, false, false, true));
  EXPECT_EQ(15, FileDescriptor::make_flags(true, true, true, true));
}

TEST(FileDescriptor, CopyReportsTheSameFieldsAsItsSource) {
  kiv::sys::UtcTime created;
  kiv::sys::UtcTime modified;
  created.set(100);
  modified.set(200);
  // Every combination of the four flags, so that no flag is copied from another.
  for (long flags = 0; flags < 16; ++flags) {
    const FileDescriptor src("name.dat", created, modified, 4'294'967'297LL, flags);
    const FileDescriptor copy(src);
    FileDescriptor assigned("other", modified, created, 0, 15 - flags);
    assigned = src;
    const FileDescriptor *const results[] = {&copy, &assigned};
    for (const FileDescriptor *d : results) {
      EXPECT_EQ((flags & FileDescriptor::Flags_DIR) != 0, d->is_directory()) << flags;
      EXPECT_EQ((flags & FileDescriptor::Flags_RO) != 0, d->is_read_only()) << flags;
      EXPECT_EQ((flags & FileDescriptor::Flags_HIDDEN) != 0, d->is_hidden()) << flags;
      EXPECT_EQ((flags & FileDescriptor::Flags_SYSTEM) != 0, d->is_system()) << flags;
      EXPECT_EQ("name.dat", d->get_name());
      EXPECT_EQ(100, d->get_creation_date().get());
      EXPECT_EQ(200, d->get_modification_date().get());
      EXPECT_EQ(4'294'967'297LL, d->get_length());
    }
  }
}

} // namespace
