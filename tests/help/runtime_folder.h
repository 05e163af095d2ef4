// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A runtime folder of the test's own, as $XDG_RUNTIME_DIR for as long as it
// lives: no viewer that runs elsewhere for the user takes the test's
// requests, and the test's channels go with the folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/stat.h>

namespace tessolo::help::test {

class RuntimeFolder {
 public:
  // The folder itself, or a folder of that name inside it.
  explicit RuntimeFolder(const QString& inner = {}) : previous_(qgetenv("XDG_RUNTIME_DIR")) {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0700);
    if (!inner.isEmpty()) QDir(dir_.path()).mkdir(inner);
    path_ = inner.isEmpty() ? dir_.path() : dir_.filePath(inner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path_));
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

  const QString& Path() const noexcept { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
  QByteArray previous_;
};

}  // namespace tessolo::help::test
