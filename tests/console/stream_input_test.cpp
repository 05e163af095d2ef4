// Lines of a stream: the bytes up to a line feed, without it and without a
// carriage return right before it; a last line without a line feed counts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "line_input.h"

namespace tessolo {
namespace {

using namespace std::string_literals;

std::vector<std::string> LinesOf(std::string input) {
  // fmemopen takes no empty buffer.
  std::FILE* stream =
      input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
  EXPECT_NE(stream, nullptr);
  std::vector<std::string> lines;
  {
    TStreamInput lineInput(stream);
    while (const std::optional<std::string_view> line = lineInput.Next()) lines.emplace_back(*line);
  }
  std::fclose(stream);
  return lines;
}

struct Split {
  const char* what;
  std::string input;
  std::vector<std::string> lines;
};

TEST(StreamInput, SplitsAtLineFeeds) {
  const Split kSplits[] = {
      {"no input, no line", "", {}},
      {"one empty line", "\n", {""}},
      {"line feeds", "2+3\np*2\n", {"2+3", "p*2"}},
      {"empty lines count", "1\n\n\n2\n", {"1", "", "", "2"}},
      {"last line without a line feed", "1\n2", {"1", "2"}},
      {"carriage return before the line feed", "1\r\n\r\n2\r\n", {"1", "", "2"}},
      {"only the one right before it", "1\r\r\n", {"1\r"}},
      {"elsewhere kept", "\r1\r+2\n", {"\r1\r+2"}},
      {"at the very end kept", "1\r", {"1\r"}},
      {"NUL is a byte like any other", "1\0" "2\n"s, {"1\0" "2"s}},
  };
  for (const Split& s : kSplits) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(LinesOf(s.input), s.lines);
  }
}

TEST(StreamInput, LineLongerThanAnyBuffer) {
  const std::string line(100000, '7');
  EXPECT_EQ(LinesOf(line + "\n1\n"), (std::vector<std::string>{line, "1"}));
}

TEST(StreamInput, ReadFailureIsNoEndOfInput) {
  std::FILE* directory = std::fopen(".", "r");
  ASSERT_NE(directory, nullptr);
  TStreamInput lineInput(directory);
  try {
    lineInput.Next();
    ADD_FAILURE() << "reading a directory gave a line or the end of input";
  } catch (const std::system_error& failure) {
    EXPECT_EQ(failure.code().value(), EISDIR);
  }
  std::fclose(directory);
}

}  // namespace
}  // namespace tessolo
