#include "kiv/task/RunLoopGui.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/ApplicationImpl.h"

namespace kiv::zarn {

namespace {

// Runs a modal dialog, then wakes the GUI loop for what arrived meanwhile.
template <class F>
void run_modal(F &&dialog) {
  dialog(ApplicationImpl::use_instance());
  kiv::task::RunLoopGui::use_instance().notify_post_external_modality();
}

} // namespace

void Application::choose_file(std::string &result, const std::string &folder, const FileFormatList &format_list,
                              const std::string &title, const std::string &message) {
  run_modal([&](ApplicationImpl &impl) { impl.choose_file(result, folder, format_list, title, message); });
}

void Application::choose_file(std::string &result, const std::string &folder, const FilePredicate & /*predicate*/,
                              const std::string &title, const std::string &message) {
  choose_file(result, folder, FileFormatList(), title, message);
}

void Application::choose_files(std::list<std::string> &result, const std::string &folder,
                               const FileFormatList &format_list, const std::string &title,
                               const std::string &message) {
  run_modal([&](ApplicationImpl &impl) { impl.choose_files(result, folder, format_list, title, message); });
}

void Application::choose_folder(std::string &result, const std::string &folder, const std::string &title,
                                const std::string &message) {
  run_modal([&](ApplicationImpl &impl) { impl.choose_folder(result, folder, title, message); });
}

void Application::choose_volume(std::string &result, const std::string &text_a, const std::string &text_b) {
  run_modal([&](ApplicationImpl &impl) { impl.choose_volume(result, text_a, text_b); });
}

void Application::put_file(std::string &result, const std::string &folder, const std::string &name,
                           const std::string &title, const std::string &message,
                           const std::vector<std::string> &filter) {
  run_modal([&](ApplicationImpl &impl) { impl.put_file(result, folder, name, title, message, filter); });
}

} // namespace kiv::zarn
