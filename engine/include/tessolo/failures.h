// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The failure kinds of Tessolo. Every failure is an exception derived from
// Exception and carries one message, a Windows-1252 text without a final
// period. ClassName() names the kind, for the start-up failure report.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tessolo {

namespace message {
inline constexpr char kExpressionIncorrecte[] = "Expression incorrecte";
inline constexpr char kParentheses[] = "Mauvaise disposition des parenth\xE8ses";
inline constexpr char kInvalidOp[] = "Op\xE9ration flottante incorrecte";
inline constexpr char kZeroDivide[] = "Division flottante par z\xE9ro";
inline constexpr char kOverflow[] = "D\xE9" "bordement flottant";
inline constexpr char kFormatTooLong[] =
    "R\xE9sultat de Format sup\xE9rieur \xE0 4096 caract\xE8res";
inline constexpr char kOutOfResources[] = "Ne peut ins\xE9rer une ligne";
inline constexpr char kOutOfMemory[] = "Plus de m\xE9moire";
}  // namespace message

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

// A kind that takes its message from the thrower.
#define TESSOLO_FAILURE_KIND(Kind, Base)                              \
  class Kind : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Kind; } \
  }

// A kind that always carries the same message.
#define TESSOLO_FIXED_FAILURE_KIND(Kind, Base, kindMessage)           \
  class Kind : public Base {                                          \
   public:                                                            \
    Kind() : Base(kindMessage) {}                                     \
    const char* ClassName() const noexcept override { return #Kind; } \
                                                                      \
   protected:                                                         \
    explicit Kind(std::string message) : Base(std::move(message)) {}  \
  }

// A malformed expression, with kExpressionIncorrecte or kParentheses.
TESSOLO_FAILURE_KIND(EExpressionIncorrecte, Exception);

TESSOLO_FAILURE_KIND(EMathError, Exception);
TESSOLO_FIXED_FAILURE_KIND(EInvalidOp, EMathError, message::kInvalidOp);
TESSOLO_FIXED_FAILURE_KIND(EZeroDivide, EMathError, message::kZeroDivide);
TESSOLO_FIXED_FAILURE_KIND(EOverflow, EMathError, message::kOverflow);

// A transcript line longer than 4096 characters.
TESSOLO_FIXED_FAILURE_KIND(EConvertError, Exception, message::kFormatTooLong);

// Memory exhausted. The message fits the string's inline buffer, so copying
// the object allocates nothing.
TESSOLO_FIXED_FAILURE_KIND(EOutOfMemory, Exception, message::kOutOfMemory);
// The transcript refuses a line.
TESSOLO_FIXED_FAILURE_KIND(EOutOfResources, EOutOfMemory, message::kOutOfResources);

#undef TESSOLO_FIXED_FAILURE_KIND
#undef TESSOLO_FAILURE_KIND

}  // namespace tessolo
