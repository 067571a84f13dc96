#pragma once

#include <map>
#include <string>

namespace kiv::vorl {

// The user names and ids of one document, with the replica's own user.
// Used on the document's thread only.
class UserManager {
public:
  using UserNameIdMap = std::map<std::string, int>;

  UserManager();
  explicit UserManager(const std::string &user_name);
  virtual ~UserManager() = default;

  int get_self_user_id() const { return _self_user_id; }
  const std::string &get_self_user_name() const { return _user_name; }
  const UserNameIdMap &get_user_name_id_map() const { return _user_name_id_map; }

  bool has_user(const std::string &name) const;
  // 0 for a name the map does not hold (callers ask has_user first).
  int get_user_id(const std::string &name) const;

  // One more than the largest id held (1 for a map without ids above 0).
  // Ids past the editors' range would take the spectator id and then the
  // sign bit: such a request is refused and logged, and -1 is returned; so
  // is a name that breaks is_valid_user_name (UserName.h).
  int create_user_id(const std::string &name);
  // Records the pair; the own id follows when the name is the own name.
  void set_user_id(const std::string &name, int user_id);
  // Replaces the whole map; the own name and id stay.
  void assign(const UserNameIdMap &user_name_id_map);

private:
  const std::string _user_name;
  int _self_user_id = 0;
  UserNameIdMap _user_name_id_map;
};

} // namespace kiv::vorl
