// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every test program runs in the floating-point mode of the program.
#include <gtest/gtest.h>

#include "tessolo/float_control.h"

namespace {
class TFloatEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { tessolo::ResetFloatingPoint(); }
};
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new TFloatEnvironment);
}  // namespace
