// Channel requests between copies: a request survives encoding, and every
// malformed one is refused before anything is done with it.
#include <gtest/gtest.h>

#include <string>

#include "app/cli/cli_request.h"

namespace {

using namespace std::string_literals;

TEST(Request, AddSurvivesEncoding) {
  // The line break in the message must come through unchanged; only null bytes separate the parts
  // of a request.
  cli::Request sent{CLI_VERB_ADD, {{"title", "Tea"}, {"at", "2030-01-01 10:00"}, {"message", "a\r\nb"}}};
  std::string bytes = cli::encodeRequest(sent);
  cli::Request got;
  ASSERT_TRUE(cli::decodeRequest(bytes.data(), bytes.size(), &got));
  EXPECT_EQ(got.verb, CLI_VERB_ADD);
  EXPECT_EQ(got.fields, sent.fields);
}

// The bytes are a std::string because most cases contain nulls, and the length is passed to the
// decoder along with them.
struct Malformed {
  const char *name;
  std::string bytes;
};

std::ostream &operator<<(std::ostream &out, const Malformed &c) { return out << c.name; }

class MalformedRequest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedRequest, IsRefused) {
  cli::Request got;
  EXPECT_FALSE(cli::decodeRequest(GetParam().bytes.data(), GetParam().bytes.size(), &got));
}

// A request is a verb followed by pairs of field name and value, each text ended by a null. Every
// row breaks one rule of that form. The over-long time has 19 characters, seconds included, where
// the accepted "2030-01-01 10:00" has 16.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedRequest,
    ::testing::Values(Malformed{"Empty", ""}, Malformed{"NoTerminator", "show"s},
                      Malformed{"UnknownVerb", "format-disk\0"s}, Malformed{"EmptyVerb", "\0"s},
                      Malformed{"FieldWithoutValue", "add\0title\0"s},
                      Malformed{"UnknownField", "add\0owner\0root\0"s},
                      Malformed{"FieldTwice", "add\0title\0A\0title\0B\0"s},
                      Malformed{"ListWithFields", "list\0title\0A\0"s},
                      Malformed{"TitleTooLong", "add\0title\0"s + std::string(512, 't') + "\0"s},
                      Malformed{"AtTooLong", "add\0at\0"s + "2030-01-01 10:00:00" + "\0"s},
                      Malformed{"TrailingBytes", "show\0junk"s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Request, EveryVerbIsHeard) {
  for (const char *verb : {CLI_VERB_SHOW, CLI_VERB_LIST, CLI_VERB_LISTJSON, CLI_VERB_ADD}) {
    // Even add decodes without any fields: decoding checks the form only, and whether a title or
    // time is missing is left to a later check.
    std::string bytes = cli::encodeRequest(cli::Request{verb, {}});
    cli::Request got;
    EXPECT_TRUE(cli::decodeRequest(bytes.data(), bytes.size(), &got)) << verb;
    EXPECT_EQ(got.verb, verb);
  }
}

}  // namespace
