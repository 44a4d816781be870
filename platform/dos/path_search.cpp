// DosSearchPath.
#include <cstring>

#include "path_map.h"
#include "plat/dos.h"

using namespace plat;

extern "C" {

// Gathers candidate names in search order, then returns the first that exists and is not a
// directory. A candidate that can't be resolved is passed over.
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PVOID pBuf, ULONG cbBuf) {
  if (!pszPathOrName || !pszFilename || !pBuf || !*pszFilename) return ERROR_INVALID_PARAMETER;
  if (flag & ~static_cast<ULONG>(SEARCH_IGNORENETERRS | SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT))
    return ERROR_INVALID_PARAMETER;
  std::vector<std::string> candidates;
  // The bare name resolves against the current directory, ahead of the list.
  if (flag & SEARCH_CUR_DIRECTORY) candidates.emplace_back(pszFilename);
  std::string list;
  bool have_list = true;
  if (flag & SEARCH_ENVIRONMENT)
    have_list = environment_path_list(pszPathOrName, &list);
  else
    list = pszPathOrName;
  if (have_list)
    for (const std::string &dir : split_path_list(list, flag & SEARCH_ENVIRONMENT))
      candidates.push_back(dir + "\\" + pszFilename);

  for (const std::string &candidate : candidates) {
    ResolvedName found;
    if (resolve_name(candidate, &found) != NO_ERROR || !found.exists || found.directory) continue;
    // A short buffer ends the search; later directories are not tried.
    if (found.name.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
    memcpy(pBuf, found.name.c_str(), found.name.size() + 1);
    return NO_ERROR;
  }
  // An unset variable is reported only after the current directory, if asked for, has missed.
  return have_list ? ERROR_FILE_NOT_FOUND : ERROR_ENVVAR_NOT_FOUND;
}

}  // extern "C"
