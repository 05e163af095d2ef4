// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/failure_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

#include "tessolo/failures.h"

namespace tessolo {

namespace {

// The type's name as written in C++, into description.
void Demangle(const std::type_info* type, TFailureDescription& description) {
  // With no type to name, the class name stays "Exception", which the description already holds
  // from its construction.
  if (type == nullptr) {
    description.className = "Exception";
    return;
  }
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so free is the deleter; on success the buffer
  // moves into demangledName.
  std::shared_ptr<const char> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  // When demangling fails, the raw implementation name is used instead.
  if (status != 0 || !name) {
    description.className = type->name();
    return;
  }
  description.className = name.get();
  description.demangledName = std::move(name);
}

}  // namespace

TFailureDescription DescribeFailure(std::exception_ptr failure) {
  TFailureDescription description("Exception", std::nullopt);
  description.failure = failure;
  // Rethrowing is how the stored exception's type is found; bad_alloc is caught before
  // std::exception, which it derives from.
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Exception& caught) {
    description.className = caught.ClassName();
    description.message = caught.Message();
    description.origin = TFailureOrigin::kTessolo;
  } catch (const std::bad_alloc&) {
    // Made once; its message fits the string's inline buffer, so it takes no memory.
    static const EOutOfMemory kOutOfMemory;
    description.className = kOutOfMemory.ClassName();
    description.message = kOutOfMemory.Message();
    description.origin = TFailureOrigin::kOutOfMemory;
  } catch (const std::exception& caught) {
    Demangle(&typeid(caught), description);
    description.message = caught.what();
  } catch (...) {
    // A thrown value that is not a std::exception gives only a class name; message stays empty.
    Demangle(abi::__cxa_current_exception_type(), description);
  }
  return description;
}

std::string FailureText(std::string_view message) {
  std::string text(message);
  text += '.';
  return text;
}

TStartupFailureText StartupFailureText(const TFailureDescription& failure) {
  TStartupFailureText text{"Exception ", " \xE0 00000000.\n"};
  text.beforeName.append(failure.className).append(" dans le module ");
  // An empty message gets no period, and a message already ending in '.' gets no second one.
  if (failure.message) {
    text.afterName.append(*failure.message);
    if (!failure.message->empty() && failure.message->back() != '.') text.afterName += '.';
  }
  return text;
}

std::string_view ProgramFileName(std::string_view utf8Path) {
  constexpr std::size_t kMaxCharacters = 63;
  // Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  const std::string_view file = utf8Path.substr(utf8Path.rfind('/') + 1);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const auto byte = static_cast<unsigned char>(file[i]);
    // Bytes 0x80 to 0xBF continue a UTF-8 character, so only lead bytes are counted; the 64th lead
    // byte cuts the name before it, so no character is split.
    if ((byte < 0x80 || byte > 0xBF) && ++characters > kMaxCharacters) return file.substr(0, i);
  }
  return file;
}

}  // namespace tessolo
