#pragma once

#include <string>

namespace kiv::svnrev {

// The build revision, read once from the version-control keyword text that
// the build embeds.
class SvnRev {
public:
  // The keyword text embedded in this build.
  static const char *const KEYWORD_TXT;

  // Reads "<word> <number> <word>"; anything else leaves -1 and "error".
  explicit SvnRev(const char *keyword_0);
  SvnRev(const SvnRev &) = delete;
  SvnRev &operator=(const SvnRev &) = delete;

  // Process-wide object over KEYWORD_TXT, created on first use.
  static SvnRev &use_instance();

  long get_rev_nbr() const { return _rev_nbr; }
  const std::string &get_rev_nbr_str() const { return _rev_nbr_str; }

private:
  long _rev_nbr = -1;
  std::string _rev_nbr_str = "error";
};

} // namespace kiv::svnrev
