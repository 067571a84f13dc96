#include "kiv/tessor/client/pace/file/SampleCachePaths.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/CritSec.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FilesystemSpec.h"

#include <exception>

namespace kiv::tessor::client::pace {

void SampleCachePaths::set_sample_path(const std::string &path) {
  kiv::sys::CritSec guard(_mutex);
  _sample_path = path;
  _set_flag = true;
}

std::string SampleCachePaths::get_sample_path() const {
  {
    kiv::sys::CritSec guard(_mutex);
    if (_set_flag) {
      return _sample_path;
    }
  }
  return get_default_sample_path();
}

std::string SampleCachePaths::get_default_sample_path() {
  try {
    const kiv::sys::FileRefFactory::FileRefSPtr docs_sptr = kiv::sys::FileRefFactory::get_user_documents();
    if (docs_sptr.get() == nullptr) {
      return std::string();
    }
    const char delim = kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter();
    std::string path = docs_sptr->to_utf8_path();
    for (const char *name : {"Dranvek", "Kiv Tessor", "samples"}) {
      path += delim;
      path += name;
    }
    return path;
  } catch (const std::exception &e) {
    KIV_LOG_ERR("SampleCachePaths::get_default_sample_path(): No documents folder (%1%).", e.what());
    return std::string();
  }
}

std::string SampleCachePaths::get_sample_wav_path(const kiv::sys::Guid &guid) const {
  return make_path("main", guid, ".wav");
}

std::string SampleCachePaths::get_sample_peak_path(const kiv::sys::Guid &guid) const {
  return make_path("peaks", guid, ".peak");
}

std::string SampleCachePaths::make_path(const char *folder, const kiv::sys::Guid &guid, const char *ext) const {
  std::string path = get_sample_path();
  if (path.empty()) {
    return path;
  }
  const char delim = kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter();
  path += delim;
  path += folder;
  path += delim;
  path += guid.to_string(false, false);
  path += ext;
  return path;
}

} // namespace kiv::tessor::client::pace
