// The profile calls over ProfileFile.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/dos/msg_path.h"
#include "plat/prf.h"
#include "prf_store.h"

namespace {

using plat::prf::Contents;
using plat::prf::ProfileFile;

plat::HandleTable<ProfileFile> &opened() {
  static plat::HandleTable<ProfileFile> table(0x5);
  return table;
}

// The two fixed handles work out their path again on each call, so they follow a changed
// environment variable. The shared pointer keeps the profile alive while the caller works, even if
// the handle is closed meanwhile.
std::shared_ptr<ProfileFile> profile_of(HINI hini) {
  if (hini == HINI_USERPROFILE) return plat::prf::profile_for_path(plat::prf::user_profile_path(), true);
  if (hini == HINI_PROFILE) return plat::prf::profile_for_path(plat::prf::system_profile_path(), true);
  return opened().get(hini);
}

bool valid_name(PCSZ name) {
  return name && *name && std::strlen(name) <= plat::prf::kMaxName;
}

// The bytes a query answers: a value, the key names of an application, or
// the application names.  False when there is nothing.
bool lookup(HINI hini, PCSZ app, PCSZ key, std::string *out) {
  auto profile = profile_of(hini);
  if (!profile) return false;
  // A null app or key asks for a list of names; a name that is given must have 1 to 1023 bytes.
  if (app && !valid_name(app)) return false;
  if (key && !valid_name(key)) return false;
  bool found = false;
  // The reader runs under the profile's mutex and find points into its cache, so the bytes are
  // copied out before the lock goes.
  profile->read([&](const Contents &c) {
    if (!app) {
      *out = c.app_names();
      found = !out->empty();
    } else if (!key) {
      found = c.key_names(app, out);
    } else if (const std::string *v = c.find(app, key)) {
      *out = *v;
      found = true;
    }
  });
  return found;
}

// Reads a decimal number: leading blanks, an optional sign, digits.
bool parse_long(const std::string &text, LONG *value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Capping at 2^32 keeps v * 10 from overflowing however many digits follow, yet stays outside
    // the LONG range: 99999999999 ends as 2147483647, its negative as -2147483648.
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 32);
    ++i;
  }
  // A sign without digits fails, while text after the digits is ignored: 12abc reads as 12.
  if (i == start) return false;
  v = negative ? -v : v;
  *value = static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}

}  // namespace

extern "C" {

HINI PrfOpenProfile(HAB /*hab*/, PCSZ fileName) {
  if (!fileName || !*fileName) return NULLHANDLE;
  std::string name(fileName);
  std::string path = plat::msgpath::has_directory_part(name) ? plat::msgpath::to_linux(name) : name;
  if (path.empty()) return NULLHANDLE;
  if (path[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return NULLHANDLE;
    // A bare name is fixed to the current directory now, so a later chdir does not move it.
    // Without the leading ./ both spellings give one path string, the key under which
    // profile_for_path shares a ProfileFile.
    path = std::string(cwd) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
  }
  return opened().insert(plat::prf::profile_for_path(path, false));
}

BOOL PrfCloseProfile(HINI hini) { return opened().remove(hini) != nullptr; }

BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, PULONG pulReqLen) {
  if (!pulReqLen) return FALSE;
  std::string value;
  if (!lookup(hini, app, key, &value)) return FALSE;
  *pulReqLen = static_cast<ULONG>(value.size());
  return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID pBuffer, PULONG pulBufferLength) {
  if (!pulBufferLength || (!pBuffer && *pulBufferLength > 0)) return FALSE;
  std::string value;
  if (!lookup(hini, app, key, &value)) return FALSE;
  // A short buffer gets the first bytes: with 10 stored and room for 4, 4 are copied, the length
  // becomes 4 and the answer is FALSE.
  size_t n = std::min<size_t>(value.size(), *pulBufferLength);
  if (n > 0) std::memcpy(pBuffer, value.data(), n);
  *pulBufferLength = static_cast<ULONG>(n);
  return n == value.size();
}

ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  char *out = static_cast<char *>(pBuffer);
  std::string value;
  if (lookup(hini, app, key, &value)) {
    if (app && key) {
      size_t zero = value.find('\0');
      if (zero != std::string::npos) value.resize(zero);
    } else if (!value.empty()) {
      value.pop_back();  // the list's closing zero is added below
    }
  } else if (pszDefault) {
    value = pszDefault;
  } else {
    out[0] = '\0';
    return 0;
  }
  // One byte is kept for the zero, which the result counts: TARVO with a buffer of 4 gives TAR, a
  // zero and 4.
  size_t n = std::min<size_t>(value.size(), cchBufferMax - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<ULONG>(n + 1);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG sDefault) {
  std::string value;
  if (!app || !key || !lookup(hini, app, key, &value)) return sDefault;
  size_t zero = value.find('\0');
  if (zero != std::string::npos) value.resize(zero);
  LONG result;
  return parse_long(value, &result) ? result : sDefault;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void *pData, ULONG cchDataLength) {
  auto profile = profile_of(hini);
  if (!profile || !valid_name(app) || (key && !valid_name(key))) return FALSE;
  if (key && pData && cchDataLength > plat::prf::kMaxValue) return FALSE;
  std::string a(app);
  // A null key removes the whole application, whatever pData holds. Removing what is not there
  // still counts as success, because write answers true when the change has nothing to do.
  if (!key) return profile->write([&](Contents &c) { return c.remove_app(a); });
  std::string k(key);
  if (!pData) return profile->write([&](Contents &c) { return c.remove_key(a, k); });
  std::string v(static_cast<const char *>(pData), cchDataLength);
  return profile->write([&](Contents &c) {
    const std::string *old = c.find(a, k);
    // Answering false tells write to leave the file alone, so storing an equal value keeps the
    // comments in it.
    if (old && *old == v) return false;
    c.set(a, k, v);
    return true;
  });
}

BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ pszData) {
  if (!pszData) return PrfWriteProfileData(hini, app, key, nullptr, 0);
  size_t length = strnlen(pszData, plat::prf::kMaxValue);
  // The text and its zero must fit in 65535 bytes together, so the longest text has 65534.
  if (length >= plat::prf::kMaxValue) return FALSE;
  return PrfWriteProfileData(hini, app, key, pszData, static_cast<ULONG>(length + 1));
}

}  // extern "C"
