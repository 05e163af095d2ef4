// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Needs the locales that the build generates into LOCPATH: fr_FR.UTF-8
// (a comma), fr_FR.ISO-8859-1 (a comma, single-byte), fa_IR.UTF-8
// (U+066B, which Windows-1252 lacks) and xx_LINEFEED.UTF-8 (a line feed,
// from line_feed_mark.locale).
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tessolo/decimal_mark.h"
#include "tessolo/number_writer.h"

namespace tessolo {
namespace {

class DecimalMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DecimalMarkTest, OfNamedLocales) {
  EXPECT_EQ(DecimalMarkOfLocale("C"), '.');
  EXPECT_EQ(DecimalMarkOfLocale("fr_FR.UTF-8"), ',');
  EXPECT_EQ(DecimalMarkOfLocale("fr_FR.ISO-8859-1"), ',');
  EXPECT_EQ(DecimalMarkOfLocale("fa_IR.UTF-8"), '.');
  EXPECT_EQ(DecimalMarkOfLocale("xx_NOWHERE.UTF-8"), '.');
}

// A control character as separator gives ".", as a separator of more than
// one character does: a line feed would split every value line in two.
TEST_F(DecimalMarkTest, ControlCharacterSeparatorGivesAPoint) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "xx_LINEFEED.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(locale, static_cast<locale_t>(0)) << "the test locale was not generated";
  EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, locale), "\n");
  freelocale(locale);
  EXPECT_EQ(DecimalMarkOfLocale("xx_LINEFEED.UTF-8"), '.');
  setenv("LC_ALL", "xx_LINEFEED.UTF-8", 1);
  EXPECT_EQ(ReadDecimalMark(), '.');
}

TEST_F(DecimalMarkTest, UserSettingsInTheLibraryOrder) {
  EXPECT_EQ(ReadDecimalMark(), '.');
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(ReadDecimalMark(), ',');
  setenv("LC_NUMERIC", "C", 1);
  EXPECT_EQ(ReadDecimalMark(), '.');
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(ReadDecimalMark(), ',');
  EXPECT_EQ(GeneralNumberText(0.5, ReadDecimalMark()), "0,5");
}

TEST_F(DecimalMarkTest, LeavesTheProcessLocaleAlone) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  ReadDecimalMark();
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// The writer does not depend on the process locale either.
TEST_F(DecimalMarkTest, WriterIgnoresTheProcessLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr);
  EXPECT_EQ(GeneralNumberText(0.5, '.'), "0.5");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tessolo
