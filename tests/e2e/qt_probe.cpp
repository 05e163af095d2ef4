// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the end-to-end harness needs to know from Qt itself, outside the
// program under test: where Qt keeps its translations, and how large texts
// are in the system's sans serif at a given pixel size. Runs on Qt's
// offscreen platform and prints one JSON object on standard output.
//
//   tessolo_e2e_probe translations
//   tessolo_e2e_probe metrics <pixel-size> <wrap-width> <text>...

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QRect>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int Usage() {
  std::fputs("usage: tessolo_e2e_probe translations\n"
             "       tessolo_e2e_probe metrics <pixel-size> <wrap-width> <text>...\n",
             stderr);
  return 2;
}

void Print(const QJsonObject& object) {
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputc('\n', stdout);
}

// The dialog font's measures W and H, and each text's single-line advance
// and word-wrapped size in a box wrapWidth wide.
QJsonObject Metrics(int pixelSize, int wrapWidth, const QStringList& texts) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  const QFontMetrics metrics(font);
  const QString letters = QString::fromLatin1(kLetters);
  QJsonArray measured;
  for (const QString& text : texts) {
    const QRect box = metrics.boundingRect(QRect(0, 0, wrapWidth, INT_MAX / 2), Qt::TextWordWrap, text);
    measured.append(QJsonObject{{"text", text},
                                {"advance", metrics.horizontalAdvance(text)},
                                {"width", box.width()},
                                {"height", box.height()}});
  }
  return QJsonObject{{"family", QFontInfo(font).family()},
                     {"pixelSize", pixelSize},
                     {"W", metrics.horizontalAdvance(letters) / 52},
                     {"H", metrics.height()},
                     {"texts", measured}};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.value(0) == QLatin1String("translations") && arguments.size() == 1) {
    Print(QJsonObject{{"path", QLibraryInfo::path(QLibraryInfo::TranslationsPath)}});
    return 0;
  }
  if (arguments.value(0) == QLatin1String("metrics") && arguments.size() >= 3) {
    bool sizeOk = false;
    bool widthOk = false;
    const int pixelSize = arguments[1].toInt(&sizeOk);
    const int wrapWidth = arguments[2].toInt(&widthOk);
    if (!sizeOk || !widthOk || pixelSize <= 0 || wrapWidth <= 0) return Usage();
    Print(Metrics(pixelSize, wrapWidth, arguments.mid(3)));
    return 0;
  }
  return Usage();
}
