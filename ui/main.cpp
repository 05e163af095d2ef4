// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

int main(int argc, char** argv) { return tessolo::RunTessolo(argc, argv); }
