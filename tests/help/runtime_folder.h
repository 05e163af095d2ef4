// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A runtime folder of the test's own, as $XDG_RUNTIME_DIR for as long as it
// lives, and a temporary folder as $TMPDIR, where Qt makes the runtime
// folder that it takes instead of one it refuses: no viewer that runs
// elsewhere for the user takes the test's requests, and the test's
// channels go with the folders.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/stat.h>

namespace tessolo::help::test {

class TRuntimeFolder {
 public:
  // The folder itself with that mode, or a folder of that name inside it.
  explicit TRuntimeFolder(const QString& inner = {}, mode_t mode = 0700)
      : runtime_(qgetenv("XDG_RUNTIME_DIR")), temporary_(qgetenv("TMPDIR")) {
    QDir(dir_.path()).mkdir(QStringLiteral("tmp"));
    if (!inner.isEmpty()) QDir(dir_.path()).mkdir(inner);
    path_ = inner.isEmpty() ? dir_.path() : dir_.filePath(inner);
    ::chmod(QFile::encodeName(path_).constData(), mode);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path_));
    qputenv("TMPDIR", QFile::encodeName(dir_.filePath(QStringLiteral("tmp"))));
  }
  ~TRuntimeFolder() {
    Restore("XDG_RUNTIME_DIR", runtime_);
    Restore("TMPDIR", temporary_);
  }
  TRuntimeFolder(const TRuntimeFolder&) = delete;
  TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

  const QString& Path() const noexcept { return path_; }
  // The temporary folder, where Qt puts a runtime folder of its own.
  QString Temporary() const { return dir_.filePath(QStringLiteral("tmp")); }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isEmpty()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }

  QTemporaryDir dir_;
  QString path_;
  QByteArray runtime_;
  QByteArray temporary_;
};

}  // namespace tessolo::help::test
