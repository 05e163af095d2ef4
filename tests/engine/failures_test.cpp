// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tessolo/failures.h"

namespace tessolo {
namespace {

// Each kind with its class name, its message (Windows-1252) and the kinds
// it derives from.
TEST(FailureKinds, NamesMessagesAndBases) {
  // Each row owns its failure through the Exception base, so the checks below reach ClassName and
  // Message virtually and test the dynamic type with dynamic_cast. The three flags tell which of
  // EMathError, EOutOfMemory and EExpressionIncorrecte the object must cast to.
  struct TRow {
    std::unique_ptr<Exception> failure;
    const char* className;
    std::string message;
    bool mathError;
    bool outOfMemory;
    bool malformed;
  };
  const TRow rows[] = {
      {std::make_unique<EInvalidOp>(), "EInvalidOp", "Op\xE9ration flottante incorrecte", true, false, false},
      {std::make_unique<EZeroDivide>(), "EZeroDivide", "Division flottante par z\xE9ro", true, false, false},
      {std::make_unique<EOverflow>(), "EOverflow", "D\xE9" "bordement flottant", true, false, false},
      {std::make_unique<EConvertError>(), "EConvertError",
       "R\xE9sultat de Format sup\xE9rieur \xE0 4096 caract\xE8res", false, false, false},
      {std::make_unique<EOutOfMemory>(), "EOutOfMemory", "Plus de m\xE9moire", false, true, false},
      {std::make_unique<EOutOfResources>(), "EOutOfResources", "Ne peut ins\xE9rer une ligne", false, true, false},
      {std::make_unique<EExpressionIncorrecte>(message::kParentheses), "EExpressionIncorrecte",
       "Mauvaise disposition des parenth\xE8ses", false, false, true},
      {std::make_unique<Exception>("x"), "Exception", "x", false, false, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.className);
    EXPECT_STREQ(row.failure->ClassName(), row.className);
    EXPECT_EQ(row.failure->Message(), row.message);
    // what() must give back the same text as Message(), so code that catches through what() sees
    // the same bytes.
    EXPECT_EQ(row.failure->what(), row.message);
    EXPECT_EQ(dynamic_cast<const EMathError*>(row.failure.get()) != nullptr, row.mathError);
    // The EOutOfResources row expects true here, so that kind must derive from EOutOfMemory.
    EXPECT_EQ(dynamic_cast<const EOutOfMemory*>(row.failure.get()) != nullptr, row.outOfMemory);
    EXPECT_EQ(dynamic_cast<const EExpressionIncorrecte*>(row.failure.get()) != nullptr, row.malformed);
  }
}

// Copies one failure and checks where the copy's message characters sit.
TEST(FailureKinds, OutOfMemoryCopiesWithoutAllocating) {
  const EOutOfMemory failure;
  const EOutOfMemory copy = failure;
  // The message lives in the string's own buffer, inside the object.
  const char* data = copy.Message().data();
  const char* object = reinterpret_cast<const char*>(&copy);
  // True only when the characters lie inside the copy's own sizeof bytes, as a short-string buffer
  // keeps them; a heap-held message would point outside that range.
  EXPECT_TRUE(data >= object && data < object + sizeof copy);
}

}  // namespace
}  // namespace tessolo
