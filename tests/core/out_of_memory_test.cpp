// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Memory exhaustion reaches the user as EOutOfMemory without allocating on
// the way: the program counts allocations while it describes one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tessolo/failure_report.h"

namespace {
bool counting = false;
int allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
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

TEST(OutOfMemory, DescribedWithoutAllocating) {
  const std::exception_ptr failure = std::make_exception_ptr(std::bad_alloc());
  counting = true;
  allocations = 0;
  {
    const TFailureDescription description = DescribeFailure(failure);
    counting = false;
    EXPECT_EQ(description.className, "EOutOfMemory");
    EXPECT_EQ(description.message, "Plus de m\xE9moire");
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace tessolo
