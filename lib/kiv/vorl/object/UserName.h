#pragma once

#include <cstddef>
#include <string_view>

namespace kiv::vorl {

// Longest user name a document's trailer holds, in bytes.
inline constexpr std::size_t MAX_USER_NAME_SIZE = 64;

// The one rule for a user name, kept by the writer, the reader, the server's
// greeting and UserManager::create_user_id: 1 to MAX_USER_NAME_SIZE bytes of
// valid UTF-8, without white space or a zero byte, since the trailer holds it
// as one token and C strings carry it.
bool is_valid_user_name(std::string_view name);

} // namespace kiv::vorl
