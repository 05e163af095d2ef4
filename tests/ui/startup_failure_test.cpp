// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A failure during start-up, before the main form is created: reported in
// the start-up failure box, and the program ends with exit code 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "startup.h"
#include "tessolo/failures.h"

namespace tessolo {
namespace {

struct TReport {
  int exitCode;
  std::string caption;
  std::string text;
};

// Starts the program with that path in a child process (start-up is made
// once a process) whose start-up fails before the main form; gives its exit
// code and what its box showed.
TReport StartFailing(const char* programPath) {
  int ends[2];
  if (pipe(ends) != 0) return {-1, "", ""};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    QString caption;
    QString text;
    // Reads the box once it is up, and closes it with Return.
    std::function<void()> closeBox = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        QTimer::singleShot(10, closeBox);
        return;
      }
      caption = box->windowTitle();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    };
    TStartupSeams seams;
    seams.BeforeCreateForm = [&] {
      QTimer::singleShot(0, closeBox);
      throw EOutOfResources();
    };
    std::string path = programPath;
    char* argv[] = {path.data(), nullptr};
    const int code = RunTessolo(1, argv, seams);
    const QByteArray report = (caption + u'\0' + text).toUtf8();
    const bool written = write(ends[1], report.constData(), static_cast<std::size_t>(report.size())) == report.size();
    _exit(written ? code : 99);
  }
  close(ends[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const std::size_t split = std::min(report.find('\0'), report.size());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, report.substr(0, split),
          report.substr(std::min(split + 1, report.size()))};
}

// The program's file name as started: every character reaches the box,
// those that Windows-1252 lacks too.
TEST(StartupFailure, IsReportedAndEndsWithCodeOne) {
  struct TCase {
    const char* programPath;
    const char* module;
  };
  const TCase kCases[] = {
      {"/usr/bin/tessolo", "tessolo"},
      {"/tmp/calcul\xC3\xA9", "calcul\xC3\xA9"},
      {"/tmp/\xE8\xA8\x88\xE7\xAE\x97", "\xE8\xA8\x88\xE7\xAE\x97"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.programPath);
    const TReport report = StartFailing(c.programPath);
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.caption, "Erreur de l'application");
    EXPECT_EQ(report.text, std::string("Exception EOutOfResources dans le module ") + c.module +
                               " \xC3\xA0 00000000.\nNe peut ins\xC3\xA9rer une ligne.");
  }
}

}  // namespace
}  // namespace tessolo
