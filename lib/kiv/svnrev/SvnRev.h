#pragma once

#include "kiv/util/SingletonBase.h"

#include <string>

namespace kiv::svnrev {

// The build revision, read once from the version-control keyword text that
// the build embeds. The process-wide object is SingletonBase's use_instance(),
// over KEYWORD_TXT.
class SvnRev : public kiv::util::SingletonBase<SvnRev> {
public:
  // The keyword text embedded in this build.
  static const char *const KEYWORD_TXT;

  // Reads "<word> <number> <word>"; anything else leaves -1 and "error".
  explicit SvnRev(const char *keyword_0);
  SvnRev(const SvnRev &) = delete;
  SvnRev &operator=(const SvnRev &) = delete;

  long get_rev_nbr() const { return _rev_nbr; }
  const std::string &get_rev_nbr_str() const { return _rev_nbr_str; }

private:
  friend class kiv::util::SingletonBase<SvnRev>;

  SvnRev();

  long _rev_nbr = -1;
  std::string _rev_nbr_str = "error";
};

} // namespace kiv::svnrev
