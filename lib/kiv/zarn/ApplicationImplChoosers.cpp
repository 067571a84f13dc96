#include "kiv/zarn/ApplicationImpl.h"
#include "kiv/zarn/plat/Chooser.h"

#include <string>
#include <vector>

namespace kiv::zarn {

namespace {

const char *const PROGRAM_0 = "zenity";

// The folder as the dialog's start: its name with a final "/", so that the
// dialog opens inside it; empty for none.
std::string folder_prefix(const std::string &folder) {
  if (folder.empty() || folder.back() == '/') {
    return folder;
  }
  return folder + "/";
}

std::vector<std::string> base_argv(const std::string &title) {
  return {PROGRAM_0, "--file-selection", "--title=" + title};
}

// "--file-filter=Description | pattern pattern" per pair; a description
// without its pattern is left out; nothing offers every file.
void add_filters(std::vector<std::string> &argv, const std::vector<std::string> &filter) {
  std::size_t nbr_added = 0;
  for (std::size_t i = 0; i + 1 < filter.size(); i += 2) {
    std::string patterns = filter[i + 1];
    for (char &c : patterns) {
      c = c == ';' ? ' ' : c;
    }
    argv.push_back("--file-filter=" + filter[i] + " | " + patterns);
    ++nbr_added;
  }
  if (nbr_added == 0) {
    argv.push_back("--file-filter=All files | *");
  }
}

void run_into(std::string &result, const std::vector<std::string> &argv) {
  const plat::Chooser::Result answer = plat::Chooser::use_instance().run(argv);
  result = answer._status == plat::Chooser::Status_CHOSEN ? answer._path : std::string();
}

} // namespace

void ApplicationImpl::choose_file(std::string &result, const std::string &folder,
                                  const Application::FileFormatList & /*format_list*/, const std::string &title,
                                  const std::string & /*message*/) {
  std::vector<std::string> argv = base_argv(title);
  if (!folder.empty()) {
    argv.push_back("--filename=" + folder_prefix(folder));
  }
  run_into(result, argv);
}

void ApplicationImpl::choose_files(std::list<std::string> & /*result*/, const std::string & /*folder*/,
                                   const Application::FileFormatList & /*format_list*/,
                                   const std::string & /*title*/, const std::string & /*message*/) {}

void ApplicationImpl::choose_folder(std::string &result, const std::string &folder, const std::string &title,
                                    const std::string & /*message*/) {
  std::vector<std::string> argv = base_argv(title);
  argv.push_back("--directory");
  if (!folder.empty()) {
    argv.push_back("--filename=" + folder_prefix(folder));
  }
  run_into(result, argv);
}

void ApplicationImpl::choose_volume(std::string & /*result*/, const std::string & /*text_a*/,
                                    const std::string & /*text_b*/) {}

void ApplicationImpl::put_file(std::string &result, const std::string &folder, const std::string &name,
                               const std::string &title, const std::string & /*message*/,
                               const std::vector<std::string> &filter) {
  std::vector<std::string> argv = {PROGRAM_0, "--file-selection", "--save", "--title=" + title};
  const std::string file_name = folder_prefix(folder) + name;
  if (!file_name.empty()) {
    argv.push_back("--filename=" + file_name);
  }
  add_filters(argv, filter);
  run_into(result, argv);
}

} // namespace kiv::zarn
