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

template <typename Failure>
TFailureDescription Describe(Failure failure) {
  return DescribeFailure(std::make_exception_ptr(failure));
}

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

TEST(FailureText, AlwaysOnePeriodMore) {
  EXPECT_EQ(FailureText("Division flottante par z\xE9ro"), "Division flottante par z\xE9ro.");
  EXPECT_EQ(FailureText("D\xE9j\xE0."), "D\xE9j\xE0..");
  EXPECT_EQ(FailureText(""), ".");
}

TEST(StartupFailureText, Layout) {
  EXPECT_EQ(StartupFailureText({"EOutOfResources", "Ne peut ins\xE9rer une ligne"},
                               "/usr/bin/tessolo", 0x4A2F0),
            "Exception EOutOfResources dans le module tessolo \xE0 0004A2F0.\n"
            "Ne peut ins\xE9rer une ligne.");
  // A message that ends with "." or is empty gets no dot; no message, none.
  EXPECT_EQ(StartupFailureText({"Exception", "Fin."}, "tessolo", 0),
            "Exception Exception dans le module tessolo \xE0 00000000.\nFin.");
  EXPECT_EQ(StartupFailureText({"Exception", ""}, "./tessolo", 0xFFFFFFFF),
            "Exception Exception dans le module tessolo \xE0 FFFFFFFF.\n");
  EXPECT_EQ(StartupFailureText({"int", std::nullopt}, "/a/b/", 0),
            "Exception int dans le module  \xE0 00000000.\n");
}

TEST(StartupFailureText, FileNameCutTo63AndTakenLiterally) {
  const std::string longName(70, 'x');
  const std::string text = StartupFailureText({"E", "%s%n"}, "/opt/" + longName, 1);
  EXPECT_EQ(text, "Exception E dans le module " + std::string(63, 'x') + " \xE0 00000001.\n%s%n.");
}

}  // namespace
}  // namespace tessolo
