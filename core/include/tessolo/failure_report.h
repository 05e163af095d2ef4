// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts in which failures reach the user, shared by the front ends.
// Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tessolo {

// What a report says of a failure: the name of its class and, for failures
// that carry one, its message.
struct TFailureDescription {
  std::string className;
  std::optional<std::string> message;
};

// Describes the failure in flight: an Exception by its own class name and
// message, std::bad_alloc as EOutOfMemory, any other std::exception by its
// type and what(), anything else by its type alone.
TFailureDescription DescribeFailure(std::exception_ptr failure);

// The failure handler's text: the message followed by one ".", always.
std::string FailureText(std::string_view message);

// The start-up failure report:
//   "Exception <class> dans le module <file> à <address>.\n<message><dot>"
// with the part of the program path after its last "/" (at most 63
// characters), the code address as eight upper-case hexadecimal digits,
// and a "." only after a message that is not empty and does not already end
// with one. Nothing in it is used as a format string.
std::string StartupFailureText(const TFailureDescription& failure, std::string_view programPath,
                               std::uint32_t codeAddress);

}  // namespace tessolo
