#include "kiv/vorl/object/UserManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/object/UserName.h"

namespace kiv::vorl {

UserManager::UserManager() = default;

UserManager::UserManager(const std::string &user_name) : _user_name(user_name) {}

bool UserManager::has_user(const std::string &name) const { return _user_name_id_map.count(name) != 0; }

int UserManager::get_user_id(const std::string &name) const {
  const auto it = _user_name_id_map.find(name);
  return it != _user_name_id_map.end() ? it->second : 0;
}

int UserManager::create_user_id(const std::string &name) {
  // A name the writer refuses would leave the document unwritable.
  if (!is_valid_user_name(name)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "create_user_id(): \"%1%\" (%2% bytes) is no valid user name.",
            name.c_str(), static_cast<unsigned>(name.size()));
    return -1;
  }
  int max_id = 0;
  for (const auto &[user_name, user_id] : _user_name_id_map) {
    if (user_id > max_id) {
      max_id = user_id;
    }
  }
  const int user_id = max_id + 1;
  if (user_id > SeedGenerator::EDITOR_USER_ID_MAX) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "UserManager::create_user_id(): No editor id left for \"%1%\" (next would be %2%).", name.c_str(), user_id);
    return -1;
  }
  _user_name_id_map[name] = user_id;
  return user_id;
}

void UserManager::set_user_id(const std::string &name, int user_id) {
  if (name == _user_name) {
    _self_user_id = user_id;
  }
  _user_name_id_map[name] = user_id;
}

void UserManager::assign(const UserNameIdMap &user_name_id_map) { _user_name_id_map = user_name_id_map; }

} // namespace kiv::vorl
