// Makes start-up fail right before the main form is created, reads the
// report that comes up, closes it with Return, and checks the report's
// caption and text and the exit code. Exits 0 when all hold.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "startup.h"
#include "tessolo/failures.h"

int main(int /*argc*/, char** argv) {
  QString caption;
  QString text;
  tessolo::TStartupSeams seams;
  seams.BeforeCreateForm = [&] {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      caption = box->windowTitle();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    throw tessolo::EOutOfResources();
  };
  const int code = tessolo::RunTessolo(argv[0], seams);

  const QString expected = QString::fromUtf8(
      "Exception EOutOfResources dans le module startup_failure_probe à 00000000.\n"
      "Ne peut insérer une ligne.");
  bool ok = true;
  const auto check = [&](bool holds, const char* what) {
    if (!holds) std::fprintf(stderr, "FAIL: %s\n", what);
    ok = ok && holds;
  };
  check(code == 1, "exit code 1");
  check(caption == QStringLiteral("Erreur de l'application"), "caption");
  check(text == expected, "text");
  if (text != expected) std::fprintf(stderr, "text was:\n%s\n", text.toUtf8().constData());
  return ok ? 0 : 1;
}
