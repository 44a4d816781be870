// The build tools refuse unsound sources with a message that names the
// line, and write nothing then.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool_runner.h"

namespace {

// A refused source must show three things together: status 1, the expected words in the output and
// no message file.
TEST(MessageCompiler, BadSourcesAreRefused) {
  // The expected texts are fragments. Those that begin with a colon and a number fix the reported
  // line but leave out the path printed before it.
  struct Case {
    const char *what;
    std::string source;
    std::string message;
  } cases[] = {
      {"no component", "1 E text\n", "no \"component NAME\""},
      {"component twice", "component A\ncomponent B\n", ":2: error: component given twice"},
      {"bad component", "component toolong\n1 E x\n", "component must be"},
      {"duplicate number", "component A\n1 E x\n2 E y\n1 I z\n", ":4: error: message 1 given twice"},
      {"unknown type", "component A\n1 X text\n", ":2: error: expected: number, type"},
      {"no type", "component A\n1\n", ":2: error: expected"},
      {"type glued to text", "component A\n1 Etext\n", ":2: error: expected"},
      {"no text", "component A\n1 E\n", ":2: error: message 1 has no text"},
      {"number too large", "component A\n4294967296 E x\n", ":2: error: message number too large"},
      {"lonely continuation", "component A\n+ more\n", ":2: error: \"+\" continues no message"},
      {"continuation after a directive", "component A\n1 E x\ncomponent A\n+ more\n", ":4: error"},
      {"not in code page 437", "component A\n1 E price \xe2\x82\xac 5\n", ":2: error: character at column"},
      {"malformed UTF-8", "component A\n1 E bad \xc3\n", ":2: error: character at column"},
      {"control character", "component A\n1 E tab\there\n", ":2: error: control character"},
      {"unknown line", "component A\nhello\n", ":2: error: expected \"component NAME\""},
  };
  std::string dir = msgtest::scratch_dir("msgc_bad");
  for (const Case &c : cases) {
    std::string output;
    // The cases share one output name, so a file left by an earlier case or run would look like
    // one written now.
    std::filesystem::remove(dir + "/OUT.MSG");
    EXPECT_EQ(msgtest::compile_messages(dir, "OUT.MSG", c.source, &output), 1) << c.what;
    // The output is added to the failure text, so a reworded message can be seen at once.
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/OUT.MSG")) << c.what;
  }
}

TEST(MessageCompiler, CommentsBlankLinesAndCrLfSourcesAreAccepted) {
  std::string dir = msgtest::scratch_dir("msgc_good");
  std::string output;
  // The source mixes what must be let through: CR LF line ends, a digit in the component, leading
  // zeros in the number, blanks at the end of a line, and a comment between a message and its
  // continuation. Only acceptance is tested here, since the compiled text is not read back.
  EXPECT_EQ(msgtest::compile_messages(dir, "OK.MSG", "# c\r\ncomponent A1\r\n\r\n0001 E x  \r\n# c\r\n+ y\r\n", &output),
            0)
      << output;
}

// The resources a source makes, as "type id size: bytes" lines.
int list(const std::string &source, std::string *output, const std::string &header = "") {
  // The header is written beside the source, where an include of "ids.h" finds it. The answer is
  // the tool's status, and the listing or the error text arrives in output.
  std::string dir = msgtest::scratch_dir("rescomp");
  if (!header.empty()) msgtest::write_file(dir + "/ids.h", header);
  msgtest::write_file(dir + "/test.rc", source);
  return msgtest::run_tool("rescomp", {"--list", dir + "/test.rc"}, output);
}

TEST(ResourceCompiler, StringTablesAndRawData) {
  std::string output;
  // Only the two numeric defines are used, and IDS_NEXT works out to 501. The include guard, the
  // macro with a parameter, the string define and the typedef stand for what an ordinary C header
  // also contains, and rescomp must pass over them.
  const char *header =
      "#ifndef IDS_H\n#define IDS_H\n"
      "#define IDS_BASE 500\n"
      "#define IDS_NEXT (IDS_BASE + 1)   /* a comment */\n"
      "#define MACRO(x) ((x) * 2)\n"
      "#define TEXT \"not an id\"\n"
      "typedef int ignored;\n#endif\n";
  // The block tries the forms an entry may take. The comma after an id is optional, "Mo" "n" joins
  // to one string, and LOCAL | 1 is 0x10 | 1, which is 17. In the raw data 255 and LOCAL stand
  // side by side without a comma.
  ASSERT_EQ(list("#include \"ids.h\"\n"
                 "#define LOCAL 0x10\n"
                 "STRINGTABLE PRELOAD\n"
                 "BEGIN\n"
                 "  IDS_BASE, \"Sun\"\n"
                 "  IDS_NEXT \"Mo\" \"n\"   // joined\n"
                 "  LOCAL | 1 \"Caf\xc3\xa9 \\\"\\x7f\\\\\"\n"
                 "  9 \"\"\n"
                 "END\n"
                 "RCDATA 3 { \"ab\", 0, 255 LOCAL }\n",
                 &output, header),
            0)
      << output;
  // The list is sorted by type and then id, not by source order: 9 and 17 come before 500 although
  // they were written last. The empty string is still listed, with size 0. Strings in raw data get
  // no terminator, so "ab" gives just 61 62 before the explicit 0.
  EXPECT_EQ(output,
            "5 9 0:\n"
            "5 17 8: 43 61 66 82 20 22 7f 5c\n"  // é -> 0x82
            "5 500 3: 53 75 6e\n"
            "5 501 3: 4d 6f 6e\n"
            "9 3 5: 61 62 00 ff 10\n");
}

TEST(ResourceCompiler, BadSourcesAreRefused) {
  // The source itself is held to stricter rules than an included header: a define with a string
  // value is an error here, while the header in the test above may contain one. The limits are
  // tested one step outside: 256 for a byte, -1 and 0x100000000 for an id.
  struct Case {
    const char *what;
    std::string source;
    std::string message;
  } cases[] = {
      {"unknown name", "STRINGTABLE { NOPE \"x\" }", ":1: error: unknown name NOPE"},
      {"duplicate id", "STRINGTABLE {\n 1 \"a\"\n 1 \"b\"\n}", "id 1 already defined"},
      {"duplicate across blocks", "STRINGTABLE { 1 \"a\" }\nSTRINGTABLE { 1 \"b\" }", "already defined"},
      {"unclosed block", "STRINGTABLE {\n 1 \"a\"\n", "STRINGTABLE not closed"},
      {"unclosed string", "STRINGTABLE { 1 \"a }", "string not closed"},
      {"bad escape", "STRINGTABLE { 1 \"\\q\" }", "unknown escape"},
      {"zero byte in a string", "STRINGTABLE { 1 \"a\\x00b\" }", "zero byte"},
      {"not code page 437", "STRINGTABLE { 1 \"\xe2\x82\xac\" }", "not in code page 437"},
      {"negative id", "STRINGTABLE { -1 \"a\" }", "id out of range"},
      {"id too large", "STRINGTABLE { 0x100000000 \"a\" }", "number too large"},
      {"missing text", "STRINGTABLE { 1 2 }", "expected a string"},
      {"unknown block", "DIALOGUE 1 { }", "unknown block DIALOGUE"},
      {"missing include", "#include \"nope.h\"", "cannot find nope.h"},
      {"bad define", "#define X \"text\"", "expected a number"},
      {"unknown directive", "#pragma once", "unknown directive #pragma"},
      {"byte out of range", "RCDATA 1 { 256 }", "RCDATA byte out of range"},
      {"stray character", "STRINGTABLE { 1 \"a\" ; }", "unexpected character ';'"},
  };
  for (const Case &c : cases) {
    std::string output;
    // Status 1 means the source was refused. Wrong arguments answer 2, as the last test shows.
    EXPECT_EQ(list(c.source, &output), 1) << c.what;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
  }
}

TEST(ResourceCompiler, GeneratesCodeAndDependencies) {
  std::string dir = msgtest::scratch_dir("rescomp_gen");
  // The id comes from the header, so the run succeeds only if the include is followed.
  msgtest::write_file(dir + "/ids.h", "#define ID 5\n");
  msgtest::write_file(dir + "/a.rc", "#include \"ids.h\"\nSTRINGTABLE { ID \"x\" }\n");
  std::string output;
  ASSERT_EQ(msgtest::run_tool("rescomp", {"--module", "TESTMOD", "--anchor", "test_anchor", "-o", dir + "/a.cpp",
                                          "--depfile", dir + "/a.d", dir + "/a.rc"},
                              &output),
            0)
      << output;
  // The generated code is searched for fragments and not compiled. The 1 in the table is its
  // number of resources, and the anchor becomes a function of the given name.
  std::string code = msgtest::read_file(dir + "/a.cpp");
  EXPECT_NE(code.find("PlatRegisterResources(&kTable)"), std::string::npos);
  EXPECT_NE(code.find("{\"TESTMOD\", 1, kResources}"), std::string::npos);
  EXPECT_NE(code.find("void test_anchor(void)"), std::string::npos);
  // Both files must be listed: a build that reads this file can then rebuild when just the header
  // changes.
  std::string deps = msgtest::read_file(dir + "/a.d");
  EXPECT_NE(deps.find("ids.h"), std::string::npos) << deps;
  EXPECT_NE(deps.find("a.rc"), std::string::npos) << deps;
  // Without a module or a valid anchor nothing is generated.
  EXPECT_EQ(msgtest::run_tool("rescomp", {"--anchor", "a", "-o", dir + "/b.cpp", dir + "/a.rc"}), 2);
  // An empty module name counts as none, and an anchor that starts with a digit could not name a
  // C++ function.
  EXPECT_EQ(msgtest::run_tool("rescomp", {"--module", "", "--anchor", "1bad", "-o", dir + "/b.cpp", dir + "/a.rc"}),
            2);
  // Both calls aimed at this file, so one check covers the two refusals.
  EXPECT_FALSE(std::filesystem::exists(dir + "/b.cpp"));
}

}  // namespace
