// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt support of the window and the help viewer: Qt's fatal message and
// its notes during start-up (each case in a child process of its own), the
// placement of a framed and of an unframed window, and Qt's texts in French.
#include "tessolo/qt_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tessolo::qtsupport {
namespace {

void ReportNoDisplay() { std::fputs("no display reported\n", stderr); }

class StartupDeathTest : public ::testing::Test {
 protected:
  // The child starts afresh, so that the application of the other tests
  // is not forked with its threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StartupDeathTest, FatalMessageIsReportedAndEndsWithCodeOne) {
  EXPECT_EXIT(
      {
        BeginStartup(ReportNoDisplay, TStartupNotes::kPassOn);
        qFatal("could not connect to display");
      },
      testing::ExitedWithCode(1), "^no display reported\n$");
}

TEST_F(StartupDeathTest, AfterStartupTheFatalMessageIsQtsOwn) {
  EXPECT_EXIT(
      {
        BeginStartup(ReportNoDisplay, TStartupNotes::kPassOn);
        EndStartup();
        qFatal("late failure");
      },
      testing::KilledBySignal(SIGABRT), "^late failure\n$");
}

// A note during start-up goes out at once, or once start-up is over; a
// note after it, at once either way.
TEST_F(StartupDeathTest, NotesPassedOnOrHeldBack) {
  const struct {
    TStartupNotes notes;
    const char* output;
  } cases[] = {
      {TStartupNotes::kPassOn, "^a note\nstart-up over\na later note\n$"},
      {TStartupNotes::kHoldBack, "^start-up over\na note\na later note\n$"},
  };
  for (const auto& each : cases) {
    EXPECT_EXIT(
        {
          BeginStartup(ReportNoDisplay, each.notes);
          qWarning("a note");
          std::fputs("start-up over\n", stderr);
          EndStartup();
          qWarning("a later note");
          std::exit(0);
        },
        testing::ExitedWithCode(0), each.output);
  }
}

TEST_F(StartupDeathTest, HeldNotesDroppedWhenStartupFails) {
  EXPECT_EXIT(
      {
        BeginStartup(ReportNoDisplay, TStartupNotes::kHoldBack);
        qWarning("a note");
        qFatal("could not connect to display");
      },
      testing::ExitedWithCode(1), "^no display reported\n$");
}

class QtSupportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "qt_support_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  // Runs what the event loop has posted, the placements among it.
  static void RunPosted() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  static std::unique_ptr<QApplication> application_;
};
std::unique_ptr<QApplication> QtSupportTest::application_;

// Qt's offscreen platform frames a top-level window by 2 pixels on each
// side, as a window manager would, unless it asks to be frameless.
TEST_F(QtSupportTest, PlacedOnceTheFrameIsKnown) {
  QWidget window;
  std::vector<QMargins> frames;
  new TFramePlacement(window, [&frames](const QMargins& frame, bool framed) {
    EXPECT_EQ(framed, !frame.isNull());
    frames.push_back(frame);
  });
  window.move(10, 10);
  RunPosted();
  EXPECT_TRUE(frames.empty()) << "placed while hidden";
  window.show();
  RunPosted();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].isNull());
  EXPECT_EQ(frames[0], window.windowHandle()->frameMargins());
  // Framed once, the window is left where it is moved.
  window.move(20, 20);
  window.resize(100, 50);
  RunPosted();
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(QtSupportTest, UnframedWindowPlacedAfterEachMove) {
  QWidget window(nullptr, Qt::FramelessWindowHint);
  std::vector<QMargins> frames;
  new TFramePlacement(window, [&frames](const QMargins& frame, bool framed) {
    EXPECT_FALSE(framed);
    frames.push_back(frame);
  });
  window.show();
  RunPosted();
  ASSERT_FALSE(frames.empty());
  const std::size_t afterShow = frames.size();
  window.move(30, 30);
  RunPosted();
  EXPECT_GT(frames.size(), afterShow);
  for (const QMargins& frame : frames) EXPECT_TRUE(frame.isNull());
}

TEST_F(QtSupportTest, QtTextsInFrench) {
  ASSERT_TRUE(InstallFrenchQtTexts(*application_)) << "Qt's French translation (qt6-translations-l10n)";
  QLineEdit edit(QStringLiteral("1+1"));
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    // Without its shortcut, which follows a tab.
    if (!action->isSeparator()) entries << action->text().remove(u'&').section(u'\t', 0, 0);
  }
  EXPECT_TRUE(entries.contains(QStringLiteral("Copier"))) << entries.join(u'|').toStdString();
  EXPECT_TRUE(entries.contains(QStringLiteral("Coller"))) << entries.join(u'|').toStdString();
}

}  // namespace
}  // namespace tessolo::qtsupport
