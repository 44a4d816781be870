// Profiles: values in and out, deletion, enumeration, bounds, the files
// and their modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os2plat.h"
#include "tests/support/test_env.h"

namespace {

// Gives an empty string for a file that can't be opened, so a search for expected text in it
// fails.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A value longer than `size` also comes back as "<missing>", because the call answers false when
// it has to cut. Tests with long values must therefore pass a larger size, such as 70000 for a
// value of 65,535 bytes.
std::string query(HINI hini, const char *app, const char *key, ULONG size = 256) {
  std::string buffer(size, '\0');
  ULONG length = size;
  if (!PrfQueryProfileData(hini, app, key, buffer.data(), &length)) return "<missing>";
  return buffer.substr(0, length);
}

TEST(Profile, DataAndStringsRoundTrip) {
  // Holds the bytes most likely to suffer in a text file: zeros at the start and inside, the
  // quote, the backslash, DEL, bytes above 0x7f and both line-end characters. The length is passed
  // along, so the zeros don't end the value.
  const char binary[] = {0, 1, 2, '"', '\\', 0x7f, static_cast<char>(0x80), static_cast<char>(0xff), 0, 10, 13};
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tarvo", "Binary", binary, sizeof binary));
  // The hex escape ends before the V, which is no hex digit, so this is the single byte 0x84
  // followed by "VENTS".
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Tarvo", "EventsDemo", "C:\\EVENTS\\\"MY\" \x84VENTS.DAT"));
  // 301 is 0x012d, stored low byte first as 2d 01 00 00; the check of the file's text further down
  // expects just these four bytes.
  ULONG version = 301;
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tarvo", "Version", &version, sizeof version));
  // A length of 0 with a pointer that isn't null stores an empty value; a null pointer would
  // delete the key instead.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tarvo", "Empty", "", 0));
  // A name may hold any byte but zero.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App [with] \"=\" signs", "key = \x81", "v"));

  EXPECT_EQ(query(HINI_USERPROFILE, "Tarvo", "Binary"), std::string(binary, sizeof binary));
  std::string events = "C:\\EVENTS\\\"MY\" \x84VENTS.DAT";
  EXPECT_EQ(query(HINI_USERPROFILE, "Tarvo", "EventsDemo"), events + '\0');
  // `size` must hold the room available before the call and holds the number of bytes copied after
  // it.
  ULONG read_back = 0, size = sizeof read_back;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Tarvo", "Version", &read_back, &size));
  EXPECT_EQ(read_back, 301u);
  EXPECT_EQ(size, 4u);
  // An empty value is still an entry: the result is "" and not "<missing>".
  EXPECT_EQ(query(HINI_USERPROFILE, "Tarvo", "Empty"), "");
  EXPECT_EQ(query(HINI_USERPROFILE, "App [with] \"=\" signs", "key = \x81"), std::string("v", 2));

  // The file is plain text a person can read.
  std::string text = read_file(getenv("USER_INI"));
  EXPECT_NE(text.find("[\"Tarvo\"]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Version\" = hex 2d 01 00 00\n"), std::string::npos) << text;
  // In the file each backslash and quote has a backslash before it, and the byte 0x84 is spelled
  // out as the four characters \x84.
  EXPECT_NE(text.find("\"EventsDemo\" = \"C:\\\\EVENTS\\\\\\\"MY\\\" \\x84VENTS.DAT\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Empty\" = hex\n"), std::string::npos) << text;
  for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c);
}

TEST(Profile, LongBinaryValueSpansLines) {
  std::string value;
  // The factor 7 is odd, so the low bytes run through all 256 values before they repeat, and every
  // byte value is written at least once.
  for (int i = 0; i < 300; ++i) value.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "Long", value.data(), static_cast<ULONG>(value.size())));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "Long", 1024), value);
  std::string text = read_file(getenv("USER_INI"));
  size_t longest = 0, start = 0;
  // Measures each line without its newline. At two digits and a space per byte the value needs
  // about 900 characters, so it can't pass the limit on one line.
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    longest = std::max(longest, nl - start);
  EXPECT_LT(longest, 80u);
}

TEST(Profile, MissingEntriesAnswerFalse) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Tarvo", "Present", "x"));
  EXPECT_EQ(query(HINI_USERPROFILE, "Tarvo", "Absent"), "<missing>");
  EXPECT_EQ(query(HINI_USERPROFILE, "Nobody", "Present"), "<missing>");
  EXPECT_EQ(query(HINI_PROFILE, "Tarvo", "Present"), "<missing>");  // the system profile is another file
  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "Tarvo", "Absent", &size));
  // The key is there, so a missing entry can't be the reason for the false answer; the buffer is
  // null.
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "Tarvo", "Present", nullptr, &size));
  EXPECT_FALSE(PrfQueryProfileData(0x1234, "Tarvo", "Present", nullptr, &size));
  EXPECT_FALSE(PrfQueryProfileData(NULLHANDLE, "Tarvo", "Present", nullptr, &size));
}

TEST(Profile, ValueLongerThanTheBufferIsCutAndAnswersFalse) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "K", "0123456789", 10));
  // Zeroed and larger than the length passed, so the std::string made from it ends after the four
  // copied bytes; the call adds no zero of its own.
  char buffer[8] = {};
  ULONG length = 4;
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "A", "K", buffer, &length));
  // The length tells what was copied, not what is stored. PrfQueryProfileSize gives the full 10.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(buffer), "0123");
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "A", "K", &size));
  EXPECT_EQ(size, 10u);
}

TEST(Profile, DeleteKeyAndApplication) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "one", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "two", "2"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "B", "one", "1"));
  // A null data pointer deletes the key; PrfWriteProfileString with a null text does the same
  // further down.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "one", nullptr, 0));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "one"), "<missing>");
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "two"), std::string("2", 2));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "two", nullptr));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "two"), "<missing>");
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "A", nullptr, &size));  // no keys left: no application

  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "three", "3"));
  // With a null key the whole application goes, whatever keys it still has.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", nullptr, nullptr, 0));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "three"), "<missing>");
  // B has a key of the same name as one deleted from A, which shows that deletion stays within its
  // application.
  EXPECT_EQ(query(HINI_USERPROFILE, "B", "one"), std::string("1", 2));
  // Deleting what is not there changes nothing and is not an error.
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "nothing", nullptr, 0));
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Nobody", nullptr, nullptr, 0));
}

TEST(Profile, NameLists) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "First", "k1", "a"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "First", "k2", "b"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Second", "k", "c"));
  // Each name ends with a zero and one more zero ends the list: 6 + 7 + 1 = 14 bytes. The exact
  // match requires a system profile that was empty before this test.
  EXPECT_EQ(query(HINI_PROFILE, nullptr, nullptr), std::string("First\0Second\0\0", 14));
  EXPECT_EQ(query(HINI_PROFILE, "First", nullptr), std::string("k1\0k2\0\0", 7));
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_PROFILE, nullptr, nullptr, &size));
  EXPECT_EQ(size, 14u);
  char buffer[64];
  // The string query also answers the whole list, 3 + 3 + 1 = 7 bytes, and doesn't stop at the
  // first name's zero.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "First", nullptr, nullptr, buffer, sizeof buffer), 7u);
  EXPECT_EQ(std::string(buffer, 7), std::string("k1\0k2\0\0", 7));
}

TEST(Profile, StringAndIntegerQueries) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "S", "text", "Hello"));
  char buffer[16];
  // The answer counts the terminating zero: five letters and one.
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "text", "def", buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "Hello");
  // A text that doesn't fit is cut to leave room for the zero, three letters in four bytes, and
  // still gives a length. PrfQueryProfileData would answer false and add no zero.
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "text", "def", buffer, 4), 4u);
  EXPECT_STREQ(buffer, "Hel");
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "none", "default", buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "default");
  // The buffer still holds "default" from the call before, so the empty string checked next shows
  // that a null default clears it.
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "none", nullptr, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  // Binary data without a zero comes back terminated.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "S", "raw", "abc", 3));
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "raw", nullptr, buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "abc");

  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so "  -17xyz" gives -17. Text without a number gives the caller's default, here -1, and
  // numbers out of range stop at the ends of a 32-bit LONG.
  struct Case {
    const char *stored;
    LONG expected;
  } cases[] = {{"42", 42},         {"  -17xyz", -17}, {"+5", 5},   {"abc", -1},
               {"", -1},           {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const Case &c : cases) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "S", "n", c.stored));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "S", "n", -1), c.expected) << c.stored;
  }
  EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "S", "missing", 123), 123);
}

TEST(Profile, WritesThatAreRefused) {
  // One character above the longest name accepted, 1023, which is tried at the end of this test.
  std::string long_name(1024, 'n');
  std::string big(65536, 'x');
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, nullptr, "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "", "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "", "v"));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, long_name.c_str(), "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", long_name.c_str(), "v"));
  // One byte above the largest value, 65535. The text of the same length on the next line would
  // need yet another byte for its zero.
  EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "A", "k", big.data(), 65536));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", big.c_str()));
  EXPECT_FALSE(PrfWriteProfileString(0x4242, "A", "k", "v"));
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "k", big.data(), 65535));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "k", 70000).size(), 65535u);
  // The longest text: 65534 characters and the terminating zero.
  std::string longest(65534, 't');
  EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "text", longest.c_str()));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "text", 70000), longest + std::string(1, '\0'));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "A", "text", (longest + "t").c_str()));
  // The refused write must leave the earlier text in place, so the size is still 65,535.
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "text", 70000).size(), 65535u);
  std::string name(1023, 'n');
  EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, name.c_str(), name.c_str(), "v"));
  EXPECT_EQ(query(HINI_USERPROFILE, name.c_str(), name.c_str()), std::string("v", 2));
}

TEST(Profile, FileModeAndDirectoryMode) {
  std::string config = testenv::root() + "/fresh-config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Without USER_INI the user profile is os2/OS2.INI below XDG_CONFIG_HOME. That directory doesn't
  // exist yet, so the first write has to make it as well as the file.
  unsetenv("USER_INI");
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "v"));
  struct stat st;
  ASSERT_EQ(stat((config + "/os2/OS2.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((config + "/os2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Rewriting keeps the mode, also of a file a person opened up.
  chmod((config + "/os2/OS2.INI").c_str(), 0644);
  // The new value differs from the stored one, so the file is really written again.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "w"));
  ASSERT_EQ(stat((config + "/os2/OS2.INI").c_str(), &st), 0);
  // The 0644 set just before is gone: the rewritten file is open to its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary files are left behind.
  for (const auto &entry : std::filesystem::directory_iterator(config + "/os2")) {
    std::string name = entry.path().filename().string();
    // The lock file may stay beside the profile; any other name would be a leftover.
    EXPECT_TRUE(name == "OS2.INI" || name == "OS2.INI.lock") << name;
  }
}

TEST(Profile, UserIniNamesAnotherFile) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "where", "default"));
  std::string other = testenv::root() + "/elsewhere/MY.INI";
  std::filesystem::create_directories(testenv::root() + "/elsewhere");
  setenv("USER_INI", other.c_str(), 1);
  // The variable is looked at again for each call, so the change takes effect at once and the key
  // written before stays behind in the former file.
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "where"), "<missing>");
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "where", "other"));
  EXPECT_NE(read_file(other).find("\"other\""), std::string::npos);
  // A drive name works as well.
  std::string drive = "C:" + other;
  // Turns the path into the form C:\...\MY.INI. Reading "other" through it shows that both
  // spellings lead to the same file.
  for (char &c : drive)
    if (c == '/') c = '\\';
  setenv("USER_INI", drive.c_str(), 1);
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "where"), std::string("other", 6));
  // SYSTEM_INI does for HINI_PROFILE what USER_INI does for HINI_USERPROFILE; here both handles
  // read one file.
  setenv("SYSTEM_INI", other.c_str(), 1);
  EXPECT_EQ(query(HINI_PROFILE, "A", "where"), std::string("other", 6));
}

TEST(Profile, OpenedProfilesAreTheirOwnFiles) {
  std::string path = testenv::root() + "/opened.ini";
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  ASSERT_TRUE(PrfWriteProfileString(hini, "X", "k", "opened"));
  EXPECT_EQ(query(HINI_USERPROFILE, "X", "k"), "<missing>");
  // A second handle on the same path, which must see what was written through the first and stay
  // valid after the first is closed.
  HINI again = PrfOpenProfile(0, path.c_str());
  EXPECT_EQ(query(again, "X", "k"), std::string("opened", 7));
  EXPECT_TRUE(PrfCloseProfile(hini));
  EXPECT_FALSE(PrfCloseProfile(hini));
  EXPECT_EQ(query(hini, "X", "k"), "<missing>");  // a closed handle is refused
  EXPECT_TRUE(PrfCloseProfile(again));
  // The predefined handles aren't opened by the caller and can't be closed.
  EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));
  EXPECT_EQ(PrfOpenProfile(0, ""), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(0, nullptr), NULLHANDLE);
  // An opened file in a missing directory is not made.
  HINI nowhere = PrfOpenProfile(0, (testenv::root() + "/no/such/dir/x.ini").c_str());
  // Opening succeeds although the directory is missing; only the write fails. The default profile
  // differs, since its os2 directory is made when needed.
  ASSERT_NE(nowhere, NULLHANDLE);
  EXPECT_FALSE(PrfWriteProfileString(nowhere, "X", "k", "v"));
  PrfCloseProfile(nowhere);
}

TEST(Profile, ChangesByAnotherProgramAreSeen) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "mine"));
  // Reads once before the file is swapped, so contents kept in memory from this point would show
  // up as a stale answer below.
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "k"), std::string("mine", 5));
  std::string path = getenv("USER_INI");
  std::string tmp = path + ".edit";
  {
    // The inner block closes the stream, so all the text is in the file before the rename puts it
    // in the profile's place.
    std::ofstream out(tmp);
    // Names may stand without quotes, unlike text values, so a file typed by hand is read as well
    // as one written by the profile calls.
    out << "[A]\nk = \"edited by hand\"\nnew = hex 01 02\n";
  }
  std::filesystem::rename(tmp, path);
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "k"), std::string("edited by hand", 15));
  EXPECT_EQ(query(HINI_USERPROFILE, "A", "new"), std::string("\1\2", 2));
}

TEST(Profile, ProfileThatIsALinkIsWrittenThroughTheLink) {
  std::string target = testenv::root() + "/real.ini";
  std::string link = testenv::root() + "/link.ini";
  // The target doesn't exist yet, so the first write must create it by following a link that leads
  // nowhere so far.
  std::filesystem::create_symlink(target, link);
  setenv("USER_INI", link.c_str(), 1);
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "v"));
  // Renaming a new file onto the link's own name would replace the link by a plain file, and
  // real.ini would never get the key.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(read_file(target).find("\"k\" = \"v\""), std::string::npos);
}

}  // namespace
