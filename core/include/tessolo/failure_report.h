// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts in which failures reach the user, shared by the front ends:
// the one description of a failure. Texts are Windows-1252.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessolo {

// Where a failure comes from, for a front end that words some of them its
// own way.
enum class TFailureOrigin {
  kTessolo,      // an Exception: one of the program's own, its message for the user
  kOutOfMemory,  // std::bad_alloc, described as EOutOfMemory
  kForeign,      // anything else
};

// What a report says of a failure: the name of its class and, for failures
// that carry one, its message. The views point into the failure, which the
// description keeps, into texts of the program, or into the description's
// own demangled name: they stay valid while the description (or a copy of
// it) lives.
struct TFailureDescription {
  TFailureDescription(std::string_view className, std::optional<std::string_view> message) noexcept
      : className(className), message(message) {}

  std::string_view className;
  std::optional<std::string_view> message;
  TFailureOrigin origin = TFailureOrigin::kForeign;
  // What the views point into.
  std::exception_ptr failure;
  std::shared_ptr<const char> demangledName;
};

// Describes a failure: an Exception by its own class name and message,
// std::bad_alloc as EOutOfMemory, any other std::exception by its type and
// what(), anything else by its type alone. Allocates nothing but for the
// demangled name of a type that is not an Exception, so that a report of
// exhausted memory, or of a failure that carries its own message, always
// gets out.
TFailureDescription DescribeFailure(std::exception_ptr failure);

// The failure handler's text: the message followed by one ".", always.
std::string FailureText(std::string_view message);

// The start-up failure report:
//   "Exception <class> dans le module <file> \xE0 00000000.\n<message><dot>"
// where 00000000 stands for the code address of the failure, which the C++
// run time does not keep once it is caught, and a "." only after a message that is not empty and does not already end with
// one. It comes in two parts around <file>, ProgramFileName of the
// program's path: the one text of the report from outside the program,
// which may hold characters that Windows-1252 lacks, so that each front end
// joins it in where it writes the text in Unicode. Nothing in it is used as
// a format string.
struct TStartupFailureText {
  std::string beforeName;  // "Exception <class> dans le module "
  std::string afterName;   // " \xE0 00000000.\n<message><dot>"
};
TStartupFailureText StartupFailureText(const TFailureDescription& failure);

// The part of the program's path after its last "/", at most 63
// characters. The path is UTF-8, as the command line gives it: a character
// starts at each byte that is no continuation byte (0x80 to 0xBF), and the
// cut never splits one.
//   "/usr/bin/calcul\xC3\xA9"  ->  "calcul\xC3\xA9"
std::string_view ProgramFileName(std::string_view utf8Path);

}  // namespace tessolo
