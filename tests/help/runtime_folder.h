// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A runtime folder of the test's own, as $XDG_RUNTIME_DIR for as long as it
// lives: no viewer that runs elsewhere for the user takes the test's
// requests, and the test's channels go with the folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/stat.h>

namespace tessolo::help::test {

class RuntimeFolder {
 public:
  RuntimeFolder() : previous_(qgetenv("XDG_RUNTIME_DIR")) {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
  }
  ~RuntimeFolder() {
    if (previous_.isEmpty()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", previous_);
    }
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

}  // namespace tessolo::help::test
