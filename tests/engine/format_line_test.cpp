// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "tessolo/failures.h"
#include "tessolo/line_format.h"

namespace tessolo {
namespace {

// The character argument stands in for the decimal point in %g output, so -2.5 is written with a
// comma as its mark.
TEST(FormatLine, Templates) {
  EXPECT_EQ(FormatLine("%s = %g", {'P', 0.25}, '.'), "P = 0.25");
  EXPECT_EQ(FormatLine("%s = %s", {'Q', "2*(3+4)"}, '.'), "Q = 2*(3+4)");
  EXPECT_EQ(FormatLine("%s = %s", {'R', ""}, '.'), "R = ");
  // A percent sign that does not begin %s or %g is copied as it stands, both mid-template and at
  // the end.
  EXPECT_EQ(FormatLine("100% = %s%", {"x"}, '.'), "100% = x%");
  EXPECT_EQ(FormatLine("%s = %g", {'S', -2.5}, ','), "S = -2,5");
}

TEST(FormatLine, AtMost4096Characters) {
  // 'P', " = " and 4092 spaces make 1 + 3 + 4092 = 4096 characters, exactly the limit; one more
  // space must throw EConvertError instead.
  const std::string line = FormatLine("%s = %s", {'P', std::string(4092, ' ')}, '.');
  EXPECT_EQ(line.size(), 4096u);
  try {
    FormatLine("%s = %s", {'P', std::string(4093, ' ')}, '.');
    FAIL() << "no EConvertError";
  } catch (const EConvertError& failure) {
    EXPECT_EQ(failure.Message(), "R\xE9sultat de Format sup\xE9rieur \xE0 4096 caract\xE8res");
  }
}

}  // namespace
}  // namespace tessolo
