#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/FileRef.h"

#include <list>
#include <string>

namespace kiv::sys {

// Operations that walk or change the file system, expressed on file
// references. Results that name an entry are made by
// FileRefFactory::from_utf8_path and are null when the entry does not exist.
// Navigation returns null; mkdir, ls, lsr, rm and rmr throw run-time errors;
// mv and cp return null; every failure is logged. No locks: two threads
// changing one folder see the file system's own ordering.
//
// Symbolic links are entries of their own: lsr lists a link but does not
// walk into it, and rm and rmr remove the link, never what it points to.
class FileRefOp {
public:
  using FileRefSPtr = kiv::mem::SharedPtr<FileRef>;
  using FileRefList = std::list<FileRef>;

  FileRefOp() = delete;

  // The parent folder; the parent of the root "/" is "/".
  static FileRefSPtr up(const FileRef &ref);
  // Null for a null reference.
  static FileRefSPtr up(FileRefSPtr ref);
  // The n-th ancestor, stopping at a null result; n of 0 or less goes up
  // one level.
  static FileRefSPtr up(FileRefSPtr ref, int n);
  // The child name of dir (name may hold several components).
  static FileRefSPtr enter(const FileRef &dir, const std::string &name);

  // Creates the folder name in dir, or accepts an existing entry of that
  // name, and returns it. One level only: missing intermediate folders make
  // it fail. Throws "kiv::sys::mkdir(): Not a directory." when dir is not a
  // folder, "kiv::sys::FileRefOp::mkdir(): Failed to create directory."
  // when the folder cannot be made.
  static FileRefSPtr mkdir(const FileRef &dir, const std::string &name);

  // Replace list with the entries of dir (lsr: of all its sub-folders too, a
  // folder's entry before its contents). Sibling order is the file system's.
  // Each entry's reference is made from one look-up in its open folder and
  // holds what from_utf8_path of its path would; an entry that vanishes
  // meanwhile, or a link to nothing, is left out. An unreadable folder adds
  // nothing. Throws
  // "kiv::sys::FileRefOp::ls_rec(): Not a directory." when dir is not a
  // folder and "kiv::sys::FileRefOp::ls_rec(): Failed." when reading stops
  // part-way (a name that is not UTF-8, a read error); what was listed
  // before stays in list.
  static void ls(FileRefList &list, const FileRef &dir);
  static void lsr(FileRefList &list, const FileRef &dir);

  // Removes a file, a link or an empty folder. Throws
  // "kiv::sys::FileRefOp::rm(): Failed to delete file or directory.".
  static void rm(const FileRef &ref);
  // Removes a file, or a folder with everything below it, contents before
  // their folder. The first failing removal throws and stops.
  static void rmr(const FileRef &ref);

  // Moves (or renames) src into dst_dir under new_name, replacing a file of
  // that name; across file systems a file is copied, then removed. Null when
  // new_name is not UTF-8 (not logged) or the move fails (logged).
  static FileRefSPtr mv(const FileRef &src, const FileRef &dst_dir, const std::string &new_name);
  // Copies the file src likewise, overwriting; folders are not copied.
  static FileRefSPtr cp(const FileRef &src, const FileRef &dst_dir, const std::string &new_name);

private:
  static void ls_rec(FileRefList &list, const FileRef &dir, bool rec_flag);
  // The listing of the folder dir_path; follow_flag: whether dir_path may
  // itself be a link (only for the folder asked for).
  static void list_dir(FileRefList &list, const std::string &dir_path, bool rec_flag, bool follow_flag);
};

} // namespace kiv::sys
