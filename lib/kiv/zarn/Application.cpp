#include "kiv/zarn/Application.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/utf8/StrFnc.h"

namespace kiv::zarn {

namespace {

// Whatever the conversion produced is kept when it fails part-way.
std::string to_lower(const std::string &text) {
  std::string lower;
  if (kiv::txt::utf8::conv_to_lower_case(lower, text.c_str(), text.size()) != 0) {
    KIV_LOG_ERR("Converting %1% to lower case failed. Ignoring", text.c_str());
  }
  return lower;
}

} // namespace

Application::FileFormat::FileFormat(const std::string &description) : _description(description) {}

bool Application::FileFormat::operator()(const std::string &path) const {
  const std::string name = to_lower(path);
  for (const std::string &ext : _extensions) {
    const std::string suffix = to_lower("." + ext);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

Application &Application::use_instance() {
  static Application instance;
  return instance;
}

bool Application::is_matching(const std::string &path, const FileFormatList &format_list) const {
  for (const FileFormat &format : format_list) {
    if (format(path)) {
      return true;
    }
  }
  return false;
}

} // namespace kiv::zarn
