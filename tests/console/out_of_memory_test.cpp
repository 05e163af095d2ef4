// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Memory exhaustion in the middle of a line, with the global operator new
// replaced: one large allocation is refused, and from then on every
// allocation is refused until the report's line is out. A report that asked
// for memory would fail (inside noexcept code, ending the program) and show
// up as a second refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "console.h"

namespace {

// Larger than any allocation of a short line, and than none that a line of
// 4,000 characters needs.
constexpr std::size_t kLarge = 4000;
int largeToRefuse = 0;  // which large allocation is refused, 1 for the next one; 0 for none
bool exhausted = false;
int refusals = 0;

// Takes the message stream's bytes without allocating; its line feed ends
// the exhaustion.
char messageText[256];
std::size_t messageLength = 0;

ssize_t WriteMessage(void* /*cookie*/, const char* data, std::size_t size) {
  const std::size_t kept = std::min(size, sizeof messageText - messageLength);
  std::memcpy(messageText + messageLength, data, kept);
  messageLength += kept;
  if (std::memchr(data, '\n', size) != nullptr) exhausted = false;
  return static_cast<ssize_t>(size);
}

}  // namespace

// GCC takes the free in operator delete for a mismatch with operator new,
// not seeing that this operator new allocates with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (!exhausted && size >= kLarge && largeToRefuse > 0 && --largeToRefuse == 0) exhausted = true;
  if (exhausted) {
    ++refusals;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
// The nothrow form, which the test framework calls too, goes through the
// one above, so that operator delete frees what malloc gave.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace tessolo {
namespace {

// The line is 4,000 characters long: its one large allocation is its
// conversion to Windows-1252, which Calculate asks the window for
// (EditText) and then keeps in the ring.
TEST(ConsoleOutOfMemory, ReportedWithoutMemoryThenTheNextLineIsCalculated) {
  std::string input = "2+3\n" + std::string(kLarge, '7') + "\nz*2\n";
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  char* output = nullptr;
  std::size_t outputSize = 0;
  std::FILE* out = open_memstream(&output, &outputSize);
  std::FILE* messages = fopencookie(nullptr, "w", {nullptr, WriteMessage, nullptr, nullptr});
  ASSERT_TRUE(in != nullptr && out != nullptr && messages != nullptr);
  std::setvbuf(messages, nullptr, _IONBF, 0);
  messageLength = 0;
  refusals = 0;
  {
    TConsole console({in, out, messages});
    largeToRefuse = 1;
    EXPECT_EQ(console.Run(), 0);
    largeToRefuse = 0;
  }
  std::fclose(in);
  std::fclose(out);
  std::fclose(messages);
  EXPECT_EQ(refusals, 1);
  // Its place too, written without memory.
  EXPECT_EQ(std::string(messageText, messageLength), "-:2: Tessolo : Plus de m\xC3\xA9moire.\n");
  EXPECT_EQ(std::string(output, outputSize), "P = 2+3\nP = 5\n\nQ = Z*2\nQ = 10\n");
  std::free(output);
}

}  // namespace
}  // namespace tessolo
