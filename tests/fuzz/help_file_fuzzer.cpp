// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file: the input is the bytes of a help file. It is parsed as the
// viewer parses it; a file it refuses must be refused with one of the
// viewer's messages about the bytes themselves, and a file it takes must
// hold only what the viewer shows: a non-empty title for each topic, rich
// text that the browser turns into a document with no image and no link
// but to a context of the same file. What the target looks for is memory
// safety: under AddressSanitizer and UndefinedBehaviorSanitizer, no input
// may crash the reader or the browser's reading of its rich text, or trip
// them. The topics are not laid out: that is the browser's own work, and
// its time the author's (twenty tables one in another take a minute).
//
// Also built without libFuzzer (help_file_replay, in the tests of the
// viewer): it then runs each file named on its command line once and says
// what became of it.
#include <QApplication>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "help_file.h"
#include "help_request.h"

namespace {

using namespace tessolo::help;

const QString kName = QStringLiteral("fuzz.hlp");

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "help_file_fuzzer: %s: %s\n", what, detail.toLocal8Bit().constData());
  std::abort();
}

// One of the messages for the bytes themselves, never one about the file
// system or the command line.
bool IsContentMessage(const QString& message, const QByteArray& content) {
  if (message == message::NotUtf8(kName)) return true;
  static const QRegularExpression malformed(
      QRegularExpression::anchoredPattern(QRegularExpression::escape(message::Malformed(kName, 1)).replace(
          QStringLiteral("1\\)"), QStringLiteral("([1-9][0-9]*)\\)"))));
  const auto match = malformed.match(message);
  // The line is one of the file's.
  return match.hasMatch() && match.captured(1).toLongLong() <= content.count('\n') + content.count('\r') + 1;
}

void CheckDocument(const QTextDocument& document) {
  static const QRegularExpression topicLink(QStringLiteral("^#context-(0|[1-9][0-9]{0,9})$"));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      if (format.isImageFormat()) Fail("an image in the document", format.toImageFormat().name());
      const QString href = format.anchorHref();
      if (!href.isEmpty() && !topicLink.match(href).hasMatch()) Fail("a link out of the file", href);
    }
  }
}

// The contexts that the text "context-N" names anywhere in the file, in
// increasing order: those of its topics among them.
std::set<quint32> ContextsNamed(const QByteArray& content) {
  static const QRegularExpression named(QStringLiteral("context-([0-9]+)"));
  std::set<quint32> contexts;
  for (const QRegularExpressionMatch& match : named.globalMatch(QString::fromUtf8(content))) {
    if (const auto context = DecimalNumber<quint32>(match.capturedView(1))) contexts.insert(*context);
  }
  return contexts;
}

// Gives whether the file was shown (else it was refused).
bool RunOne(const std::uint8_t* data, std::size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::shared_ptr<const THelpFile> file;
  try {
    file = std::make_shared<const THelpFile>(THelpFile::Parse(content, kName));
  } catch (const EHelpError&) {
    const QString message = MessageOf(std::current_exception());
    if (!IsContentMessage(message, content)) Fail("not a message about the file", message);
    return false;
  }
  // The pages of the contexts that the file names, each as the browser
  // reads its rich text.
  for (const quint32 context : ContextsNamed(content)) {
    const THelpPage page = TopicPage(file, context);
    if (!page.isTopic) continue;
    if (page.title.isEmpty() || page.title != page.title.simplified()) Fail("a title the viewer does not take", page.title);
    QTextDocument document;
    document.setHtml(page.body);
    CheckDocument(document);
  }
  return true;
}

}  // namespace

// fontconfig, which Qt's font database starts, keeps its configuration to
// the end; Qt's font engine (Qt 6.8) leaves its glyph caches behind at exit,
// when its thread storage goes before the application that is kept for the
// life of the process. Both by library: their frames carry no names. The
// resident memory that -rss_limit_mb watches is to be the
// inputs', not AddressSanitizer's: its quarantine of freed blocks stays
// small, freed pages go back to the system, and the allocation stacks it
// keeps (for ever, one for each new path through Qt) are short.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libQt6Gui.so\n"; }
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=500:malloc_context_size=8";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "help_file_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // for the life of the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunOne(data, size);
  return 0;
}

#ifdef TESSOLO_HELP_FILE_REPLAY
#include <QElapsedTimer>
#include <QFile>

// help_file_replay file...: each file once, with what became of it and the
// time it took.
int main(int argc, char* argv[]) {
  LLVMFuzzerInitialize(&argc, &argv);
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    QFile input(QFile::decodeName(argv[i]));
    if (!input.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      ++failures;
      continue;
    }
    const QByteArray content = input.readAll();
    QElapsedTimer timer;
    timer.start();
    const bool shown = RunOne(reinterpret_cast<const std::uint8_t*>(content.constData()), content.size());
    std::printf("%s: %s in %lld ms\n", argv[i], shown ? "shown" : "refused", static_cast<long long>(timer.elapsed()));
  }
  return failures == 0 ? 0 : 1;
}
#endif
