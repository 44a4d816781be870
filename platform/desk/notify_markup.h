// The body of a notification in the service's markup.
#pragma once

#include <string>
#include <string_view>

namespace plat::notify {

// Code page 437 text as UTF-8 with the markup's special characters (& < >
// and quotes) written as entities, so the text shows as typed.
std::string body_markup(std::string_view cp437);

}  // namespace plat::notify
