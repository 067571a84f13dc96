#include "basic/SettingMgrInterface.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "basic/SettingClientInterface.h"

#include "kiv/odbg/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basic {

int SettingMgrInterface::register_client(SettingClientInterface &client) {
  const bool known = get_client_pos(client) >= 0;
  _client_arr.push_back(&client);
  return known ? Err_ALREADY_REGISTERED : 0;
}

int SettingMgrInterface::unregister_client(SettingClientInterface &client) {
  const int pos = get_client_pos(client);
  if (pos < 0) {
    return Err_NOT_REGISTERED;
  }
  _client_arr.erase(_client_arr.begin() + pos);
  return get_client_pos(client) >= 0 ? Err_STILL_REGISTERED : 0;
}

int SettingMgrInterface::unregister_all_clients() {
  _client_arr.clear();
  return 0;
}

int SettingMgrInterface::get_client_pos(const SettingClientInterface &client) const {
  const auto it = std::find(_client_arr.begin(), _client_arr.end(), &client);
  return it == _client_arr.end() ? -1 : static_cast<int>(it - _client_arr.begin());
}

void SettingMgrInterface::do_load_settings_pre(const ConfKeyMulti &, const std::string &, int &) {}
void SettingMgrInterface::do_load_settings_post(const ConfKeyMulti &, const std::string &, int &) {}
void SettingMgrInterface::do_save_settings_pre(ConfKeyMulti &, const std::string &, int &) {}
void SettingMgrInterface::do_save_settings_post(ConfKeyMulti &, const std::string &, int &) {}

int SettingMgrInterface::save_settings(const std::string &path) {
  ConfKeyMulti group("Default");
  int result = 0;
  do_save_settings_pre(group, path, result);
  if (result == 0) {
    for (SettingClientInterface *client_ptr : _client_arr) {
      try {
        result = client_ptr->save_settings(group);
      } catch (...) {
        result = Err_CLIENT_THREW;
      }
      if (result != 0) {
        break;
      }
    }
  }
  do_save_settings_post(group, path, result);
  std::string text;
  try {
    if (group.write_to_string(text) != 0 && result == 0) {
      result = Err_TO_TEXT;
    }
  } catch (const std::exception &) {
    if (result == 0) {
      result = Err_TO_TEXT;
    }
  }
  if (result != 0) {
    KIV_LOG_ERR("basic::SettingMgrInterface::save_settings(): Not saved (%1%).", result);
    return result;
  }
  text += '\n';
  return save_file(text, path);
}

int SettingMgrInterface::load_settings(const std::string &path) {
  std::string text;
  int result = load_file(text, path);
  if (result != 0) {
    return result;
  }
  ConfKeyFactory &factory = ConfKeyFactory::get_instance();
  std::unique_ptr<ConfKeyInterface> key_ptr = factory.create_key(text);
  if (key_ptr == nullptr) {
    result = Err_PARSE_BASE + factory.get_last_error();
    KIV_LOG_ERR("basic::SettingMgrInterface::load_settings(): Cannot parse \"%1%\" (%2%).", path.c_str(), result);
    return result;
  }
  std::unique_ptr<ConfKeyMulti> group_ptr;
  if (auto *multi_ptr = dynamic_cast<ConfKeyMulti *>(key_ptr.get())) {
    key_ptr.release();
    group_ptr.reset(multi_ptr);
  } else {
    const auto *data_ptr = dynamic_cast<const ConfKeyData *>(key_ptr.get());
    const auto *list_ptr =
        data_ptr != nullptr ? dynamic_cast<const ConfKeyContentMulti *>(&data_ptr->use_content()) : nullptr;
    if (list_ptr == nullptr || list_ptr->get_nbr_contents() != 0) {
      KIV_LOG_ERR("basic::SettingMgrInterface::load_settings(): \"%1%\" holds no group.", path.c_str());
      return Err_NOT_A_GROUP;
    }
    // An empty group reads back as a data key with an empty list.
    group_ptr = std::make_unique<ConfKeyMulti>(key_ptr->get_name());
  }
  do_load_settings_pre(*group_ptr, path, result);
  if (result == 0) {
    for (SettingClientInterface *client_ptr : _client_arr) {
      try {
        result = client_ptr->load_settings(*group_ptr);
      } catch (...) {
        result = Err_CLIENT_THREW;
      }
      if (result != 0) {
        break;
      }
    }
  }
  do_load_settings_post(*group_ptr, path, result);
  return result;
}

int SettingMgrInterface::load_file(std::string &text, const std::string &path) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Err_OPEN_READ;
  }
  int ret = 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n == 0) {
      break;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      ret = Err_READ;
      break;
    }
    if (static_cast<long>(text.size()) + n > MAX_FILE_LEN) {
      KIV_LOG_ERR("basic::SettingMgrInterface::load_file(): \"%1%\" is too big.", path.c_str());
      ret = Err_READ;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (ret != 0) {
    text.clear();
  } else if (!text.empty() && text.back() != '\n') {
    text += '\n';
  }
  return ret;
}

int SettingMgrInterface::save_file(const std::string &text, const std::string &path) {
  // The old file stays until the new one is whole.
  std::string tmp_path = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp_path.data());
  if (fd < 0) {
    KIV_LOG_ERR("basic::SettingMgrInterface::save_file(): Cannot create \"%1%\": %2%.", tmp_path.c_str(),
                std::strerror(errno));
    return Err_OPEN_WRITE;
  }
  struct stat st {};
  ::fchmod(fd, (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 0777) : 0644);
  int ret = 0;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      ret = Err_WRITE;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ret == 0 && ::fsync(fd) != 0) {
    ret = Err_WRITE;
  }
  if (::close(fd) != 0 && ret == 0) {
    ret = Err_WRITE;
  }
  if (ret == 0 && ::rename(tmp_path.c_str(), path.c_str()) != 0) {
    ret = Err_OPEN_WRITE;
  }
  if (ret != 0) {
    KIV_LOG_ERR("basic::SettingMgrInterface::save_file(): Cannot write \"%1%\": %2%.", path.c_str(),
                std::strerror(errno));
    ::unlink(tmp_path.c_str());
  }
  return ret;
}

} // namespace basic
