/*
 * Has rescomp print its compiled resources as text and turns each line (type, id, size, a
 * separator character, then the bytes in hex) back into a ListedResource.
 */
#include "tools_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_env.h"

extern char **environ;

namespace tooltest {

bool compile_resources(const std::string &source, std::vector<ListedResource> *out, std::string *output) {
  std::string dir = scratch_dir("rescomp");
  write_file(dir + "/test.rc", source);
  std::string text;
  int rc = run_tool("rescomp", {"--list", dir + "/test.rc"}, &text);
  if (output) *output = text;
  out->clear();
  if (rc != 0) return false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ListedResource r;
    size_t size = 0;
    std::istringstream words(line);
    char colon;
    words >> r.type >> r.id >> size >> colon;
    unsigned byte;
    while (words >> std::hex >> byte) r.bytes.push_back(static_cast<char>(byte));
    // Reading stops at the first word that is not hex, so a damaged or unrelated line shows up as
    // a count that differs from the stated size.
    if (r.bytes.size() != size) return false;
    out->push_back(std::move(r));
  }
  return true;
}

}  // namespace tooltest
