// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "tessolo/failure_report.h"
#include "tessolo/failures.h"

namespace tessolo {
namespace {

// Wraps any copyable value in an exception_ptr, the form DescribeFailure takes, so even an int can
// be passed as a failure.
template <typename Failure>
TFailureDescription Describe(Failure failure) {
  return DescribeFailure(std::make_exception_ptr(failure));
}

// There are four routes. A Tessolo failure keeps its own class and message. std::bad_alloc is
// named EOutOfMemory and given a message of its own. Another standard exception gives its type
// name and its what() text. Any other type gives its type name and no message. The last two both
// count as kForeign.
TEST(DescribeFailure, KindsAndMessages) {
  const TFailureDescription zero = Describe(EZeroDivide());
  EXPECT_EQ(zero.className, "EZeroDivide");
  EXPECT_EQ(zero.message, "Division flottante par z\xE9ro");
  EXPECT_EQ(zero.origin, TFailureOrigin::kTessolo);
  const TFailureDescription memory = Describe(std::bad_alloc());
  EXPECT_EQ(memory.className, "EOutOfMemory");
  EXPECT_EQ(memory.message, "Plus de m\xE9moire");
  EXPECT_EQ(memory.origin, TFailureOrigin::kOutOfMemory);
  const TFailureDescription runtime = Describe(std::runtime_error("no display"));
  EXPECT_EQ(runtime.className, "std::runtime_error");
  EXPECT_EQ(runtime.message, "no display");
  EXPECT_EQ(runtime.origin, TFailureOrigin::kForeign);
  const TFailureDescription other = Describe(42);
  EXPECT_EQ(other.className, "int");
  EXPECT_FALSE(other.message.has_value());
  EXPECT_EQ(other.origin, TFailureOrigin::kForeign);
}

// FailureText adds its period even after a period and even to an empty text, unlike the startup
// report.
TEST(FailureText, AlwaysOnePeriodMore) {
  EXPECT_EQ(FailureText("Division flottante par z\xE9ro"), "Division flottante par z\xE9ro.");
  EXPECT_EQ(FailureText("D\xE9j\xE0."), "D\xE9j\xE0..");
  EXPECT_EQ(FailureText(""), ".");
}

// The report as a front end joins it, for a name in Windows-1252.
std::string Report(const TFailureDescription& failure, std::string_view programPath) {
  const TStartupFailureText text = StartupFailureText(failure);
  return text.beforeName + std::string(ProgramFileName(programPath)) + text.afterName;
}

// The program name sits between two fixed parts; "/a/b/" gives an empty name, leaving two blanks.
// The message is copied as text, so "%s%n" comes out unchanged with its dot.
TEST(StartupFailureText, Layout) {
  EXPECT_EQ(Report({"EOutOfResources", "Ne peut ins\xE9rer une ligne"}, "/usr/bin/tessolo"),
            "Exception EOutOfResources dans le module tessolo \xE0 00000000.\n"
            "Ne peut ins\xE9rer une ligne.");
  // A message that ends with "." or is empty gets no dot; no message, none.
  EXPECT_EQ(Report({"Exception", "Fin."}, "tessolo"),
            "Exception Exception dans le module tessolo \xE0 00000000.\nFin.");
  EXPECT_EQ(Report({"Exception", ""}, "./tessolo"), "Exception Exception dans le module tessolo \xE0 00000000.\n");
  EXPECT_EQ(Report({"int", std::nullopt}, "/a/b/"), "Exception int dans le module  \xE0 00000000.\n");
  EXPECT_EQ(Report({"E", "%s%n"}, "/opt/x"), "Exception E dans le module x \xE0 00000000.\n%s%n.");
}

// 63 characters of UTF-8, whatever their length in bytes.
TEST(ProgramFileName, AfterTheLastSlashAtMost63Characters) {
  const auto repeated = [](std::string_view character, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += character;
    return text;
  };
  struct TCase {
    std::string path;
    std::string name;
  };
  // The name is what follows the last slash, or the whole path when there is none. The
  // 63-character cut counts UTF-8 characters, so 70 two-byte "é" keep 126 bytes and 64 four-byte
  // characters keep 252.
  const TCase kCases[] = {
      {"/usr/bin/tessolo", "tessolo"},
      {"tessolo", "tessolo"},
      {"/a/b/", ""},
      {"/opt/calcul\xC3\xA9", "calcul\xC3\xA9"},
      {"/opt/\xE8\xA8\x88\xE7\xAE\x97", "\xE8\xA8\x88\xE7\xAE\x97"},
      {"/opt/" + std::string(70, 'x'), std::string(63, 'x')},
      {"/opt/" + repeated("\xC3\xA9", 70), repeated("\xC3\xA9", 63)},
      {"/opt/" + repeated("\xF0\x9F\x98\x80", 64), repeated("\xF0\x9F\x98\x80", 63)},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ProgramFileName(c.path), c.name);
  }
}

}  // namespace
}  // namespace tessolo
