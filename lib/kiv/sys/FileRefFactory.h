#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/FileRef.h"

#include <list>
#include <string>

namespace kiv::sys {

// The only maker of file references. Every operation gives a null pointer
// when the file or folder is missing or the path is unusable; none throws for
// a missing entry. The special folders throw a run-time error when they
// cannot be determined, and File::exist's errors (a path that is not UTF-8)
// pass through.
//
// Special folders on this platform:
//   system root "/"; working folder; the program file (/proc/self/exe);
//   documents and desktop: the XDG user folders, else $HOME;
//   log and preferences: $XDG_DATA_HOME (~/.local/share);
//   cache: $XDG_CACHE_HOME (~/.cache); fonts: /usr/share/fonts;
//   common preferences and shared data: the first of $XDG_DATA_DIRS
//   (/usr/local/share); temporary: $TMPDIR (/tmp); programs: /opt.
// A folder that does not exist gives null; none is created.
class FileRefFactory {
public:
  using FileRefSPtr = kiv::mem::SharedPtr<FileRef>;

  enum Path : int {
    Path_INVALID = -1,
    Path_SYSTEM_ROOT = 0,
    Path_WORKING_DIR = 1,
    Path_CUR_APPLICATION = 2, // the program file itself, not its folder
    Path_USER_DOCUMENTS = 3,
    Path_USER_DESKTOP = 4,
    Path_USER_LOG = 5,
    Path_USER_PREFERENCES = 6,
    Path_USER_CACHE = 7,
    Path_FONTS = 8,
    Path_COMMON_PREFERENCES = 9,
    Path_NBR_ELT = 10
  };

  FileRefFactory() = delete;

  // Relative paths are taken from the working folder; trailing "/" are
  // ignored.
  static FileRefSPtr from_utf8_path(const std::string &path);
  // "file:" URLs of a local absolute path ("file:///a/b", "file://localhost/a/b"),
  // percent-decoded.
  static FileRefSPtr from_file_url(const std::string &url);
  // The stored form of FileRef::save.
  static FileRefSPtr load(const FileRef::Storage &data);
  // The folder of a Windows shell special-folder number (5 documents,
  // 16 desktop, 20 fonts, 28 local data, 35 common data, 36 system root,
  // 38 programs), kept so that stored numbers still mean something. Throws
  // "kiv::sys::FileRefFactory_get_csidl_path(): Cannot retrieve special folder path."
  // for any other identifier.
  static FileRefSPtr from_csidl(int csidl);

  // Null for Path_INVALID, Path_NBR_ELT and anything outside the table.
  static FileRefSPtr get_path(Path which);

  static FileRefSPtr get_system_root();
  static FileRefSPtr get_working_dir();
  static FileRefSPtr get_cur_application();
  static FileRefSPtr get_user_documents();
  static FileRefSPtr get_user_desktop();
  static FileRefSPtr get_user_log();
  static FileRefSPtr get_user_preferences();
  static FileRefSPtr get_user_cache();
  static FileRefSPtr get_fonts();
  static FileRefSPtr get_common_preferences();
  static FileRefSPtr get_temporary();
  static FileRefSPtr get_applications();
  static FileRefSPtr get_shared_app_data();
  static FileRefSPtr get_shared_user_datas();

private:
  friend class FileRefOp;

  // For listings, in place of from_utf8_path (dir_path + "/" + name): name
  // is a plain name read from the open folder dir_fd whose path dir_path
  // comes from a reference. Looks the entry up once, relative to dir_fd, and
  // appends its reference to list; false, with nothing appended, when the
  // entry is gone (or is a link to nothing).
  static bool append_dir_entry(std::list<FileRef> &list, int dir_fd, const std::string &dir_path,
                               const std::string &name);
};

} // namespace kiv::sys
