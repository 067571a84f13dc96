#pragma once

namespace kiv::tessor::shared {

// Log file of the main program.
inline constexpr const char *MAIN_LOG_FILE_NAME = "log-net-mp-host.txt";

// Opens the process's log file <app data>/Dranvek/Kiv Tessor/logs/<file_name>,
// creating the folders as needed and emptying an earlier log of that name.
// The application-data folder is $XDG_DATA_HOME, else $HOME/.local/share.
// Returns 0, or -1 when the folder is unknown or the file cannot be opened.
int open_log_file(const char *file_name_0);

} // namespace kiv::tessor::shared
