// Escaping a notification's body for the service's markup.
#include "notify_markup.h"

#include "platform/core/cp437.h"

namespace plat::notify {

std::string body_markup(std::string_view cp437) {
  std::string utf8 = cp437::to_utf8(cp437);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // Line ends arrive as CR LF; the service breaks lines at LF alone.
      case '\r': break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace plat::notify
