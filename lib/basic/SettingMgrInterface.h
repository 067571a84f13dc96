#pragma once

// Keeps the setting clients and saves or loads them as one settings file: the
// text form of one group (ConfKey.h) holding each client's keys in
// registration order. Files are untrusted input: size-capped, parsed with
// bounded nesting, never thrown out of. A save replaces the file whole
// (temporary file beside it, then rename), so a failed save keeps the old
// one. Load and save run on the calling thread; clients are not owned.

#include <string>
#include <vector>

namespace basic {

class ConfKeyMulti;
class SettingClientInterface;

class SettingMgrInterface {
public:
  enum Err : int {
    Err_TO_TEXT = -1015,          // the settings could not be turned into text
    Err_NOT_A_GROUP = -1016,      // the file's top-level key is not a group
    Err_WRITE = -1017,            // the file could not be written completely
    Err_OPEN_WRITE = -1018,       // the file could not be opened (or put in place) for writing
    Err_READ = -1019,             // the file could not be read completely, or is too big
    Err_OPEN_READ = -1020,        // the file could not be opened for reading
    Err_STILL_REGISTERED = -1021, // unregistered once, still registered (it was registered twice)
    Err_NOT_REGISTERED = -1022,   // the client to unregister is not registered
    Err_ALREADY_REGISTERED = -1023, // registered a second time all the same
    Err_PARSE_BASE = -1024,       // plus the ConfKeyFactory error: the text did not parse
    Err_CLIENT_THREW = -1,        // a client threw instead of answering
  };

  // Largest settings file read, bytes.
  static constexpr long MAX_FILE_LEN = 16L * 1024 * 1024;

  virtual ~SettingMgrInterface() = default;

  int register_client(SettingClientInterface &client);
  int unregister_client(SettingClientInterface &client);
  int unregister_all_clients();

  int load_settings(const std::string &path);
  int save_settings(const std::string &path);

protected:
  // Hooks around the clients; result is the code so far (0 = all well).
  virtual void do_load_settings_pre(const ConfKeyMulti &group, const std::string &path, int &result);
  virtual void do_load_settings_post(const ConfKeyMulti &group, const std::string &path, int &result);
  virtual void do_save_settings_pre(ConfKeyMulti &group, const std::string &path, int &result);
  virtual void do_save_settings_post(ConfKeyMulti &group, const std::string &path, int &result);

private:
  static int load_file(std::string &text, const std::string &path);
  static int save_file(const std::string &text, const std::string &path);
  int get_client_pos(const SettingClientInterface &client) const;

  std::vector<SettingClientInterface *> _client_arr;
};

} // namespace basic
