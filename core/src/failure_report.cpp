// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/failure_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "tessolo/failures.h"

namespace tessolo {

namespace {

std::string Demangled(const std::type_info* type) {
  if (type == nullptr) return "Exception";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

TFailureDescription DescribeFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& failure) {
    return {failure.ClassName(), failure.Message()};
  } catch (const std::bad_alloc&) {
    const EOutOfMemory outOfMemory;
    return {outOfMemory.ClassName(), outOfMemory.Message()};
  } catch (const std::exception& failure) {
    return {Demangled(&typeid(failure)), std::string(failure.what())};
  } catch (...) {
    return {Demangled(abi::__cxa_current_exception_type()), std::nullopt};
  }
}

std::string FailureText(std::string_view message) {
  std::string text(message);
  text += '.';
  return text;
}

std::string StartupFailureText(const TFailureDescription& failure, std::string_view programPath,
                               std::uint32_t codeAddress) {
  std::string_view file = programPath.substr(programPath.rfind('/') + 1);
  file = file.substr(0, 63);
  char address[9];
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i, codeAddress >>= 4) address[i] = kHex[codeAddress & 0xF];
  address[8] = '\0';

  std::string text = "Exception ";
  text.append(failure.className).append(" dans le module ").append(file);
  text.append(" \xE0 ").append(address).append(".\n");
  if (failure.message) {
    text.append(*failure.message);
    if (!failure.message->empty() && failure.message->back() != '.') text += '.';
  }
  return text;
}

}  // namespace tessolo
