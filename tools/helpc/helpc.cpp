// helpc: compiles a help source (see help_source.h for its format) into a
// help library that the help manager reads.
//
//   helpc <source.txt> <output.hlp>
//
// Every error is reported with its line; the output is written only when
// the whole source is sound, and replaced in one step.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "help_source.h"

namespace {

bool write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: helpc <source> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  plat::helpfile::Library library;
  std::vector<helpc::Diagnostic> diagnostics;
  if (!helpc::compile_source(text.str(), &library, &diagnostics)) {
    for (const helpc::Diagnostic &d : diagnostics) std::cerr << argv[1] << ":" << d.line << ": error: " << d.text << "\n";
    return 1;
  }
  std::vector<unsigned char> bytes;
  std::string error;
  if (!plat::helpfile::build(library, &bytes, &error)) {
    std::cerr << argv[1] << ": error: " << error << "\n";
    return 1;
  }
  if (!write_file(argv[2], bytes)) {
    std::cerr << argv[2] << ": cannot write: " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}
