// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lines of a stream: the bytes up to a line feed, without it and without a
// carriage return right before it; a last line without a line feed counts;
// no more of a line than kKeptBytes.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "line_input.h"

namespace tessolo {
namespace {

using namespace std::string_literals;

std::vector<std::string> LinesOf(std::string input) {
  // fmemopen takes no empty buffer.
  std::FILE* stream =
      input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
  EXPECT_NE(stream, nullptr);
  std::vector<std::string> lines;
  {
    TStreamInput lineInput(stream);
    while (const std::optional<std::string_view> line = lineInput.Next()) lines.emplace_back(*line);
  }
  std::fclose(stream);
  return lines;
}

struct TSplit {
  const char* what;
  std::string input;
  std::vector<std::string> lines;
};

TEST(StreamInput, SplitsAtLineFeeds) {
  const TSplit kSplits[] = {
      {"no input, no line", "", {}},
      {"one empty line", "\n", {""}},
      {"line feeds", "2+3\np*2\n", {"2+3", "p*2"}},
      {"empty lines count", "1\n\n\n2\n", {"1", "", "", "2"}},
      {"last line without a line feed", "1\n2", {"1", "2"}},
      {"carriage return before the line feed", "1\r\n\r\n2\r\n", {"1", "", "2"}},
      {"only the one right before it", "1\r\r\n", {"1\r"}},
      {"elsewhere kept", "\r1\r+2\n", {"\r1\r+2"}},
      {"at the very end kept", "1\r", {"1\r"}},
      {"NUL is a byte like any other", "1\0" "2\n"s, {"1\0" "2"s}},
  };
  for (const TSplit& s : kSplits) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(LinesOf(s.input), s.lines);
  }
}

// Of a longer line, its first kKeptBytes bytes; the rest is read and
// dropped, and the next line starts after its line feed.
TEST(StreamInput, LongLinesKeepTheirStart) {
  constexpr std::size_t kKept = TLineInput::kKeptBytes;
  const std::string kept(kKept, '7');
  const std::string oneLess(kKept - 1, '7');
  const TSplit kSplits[] = {
      {"far longer", kept + std::string(100000, '8') + "\n1\n", {kept, "1"}},
      {"one byte longer", kept + "8\n1\n", {kept, "1"}},
      {"as long", kept + "\n1\n", {kept, "1"}},
      {"as long with a carriage return", kept + "\r\n1\n", {kept, "1"}},
      {"one less with a carriage return", oneLess + "\r\n1\n", {oneLess, "1"}},
      {"longer, and the last line", kept + "8", {kept}},
  };
  for (const TSplit& s : kSplits) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(LinesOf(s.input), s.lines);
  }
}

// The failure that reading the stream gives, with its message.
std::system_error ReadFailure(std::FILE* stream) {
  TStreamInput lineInput(stream);
  try {
    lineInput.Next();
  } catch (const std::system_error& failure) {
    return failure;
  }
  ADD_FAILURE() << "reading gave a line or the end of input";
  return std::system_error(0, InputFailureCategory());
}

TEST(StreamInput, ReadFailureIsNoEndOfInput) {
  std::FILE* directory = std::fopen(".", "r");
  ASSERT_NE(directory, nullptr);
  const std::system_error failure = ReadFailure(directory);
  EXPECT_EQ(failure.code().value(), EISDIR);
  EXPECT_EQ(failure.code(), std::errc::is_a_directory);
  EXPECT_STREQ(failure.what(), "Lecture de l'entr\xE9" "e standard impossible : c'est un dossier");
  std::fclose(directory);
}

// A terminal that has gone: its other side closed, reading gives EIO.
TEST(StreamInput, TerminalHungUp) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  close(slave);
  std::FILE* terminal = fdopen(master, "r");
  ASSERT_NE(terminal, nullptr);
  const std::system_error failure = ReadFailure(terminal);
  EXPECT_EQ(failure.code(), std::errc::io_error);
  EXPECT_STREQ(failure.what(), "Lecture de l'entr\xE9" "e standard impossible : erreur d'entr\xE9" "e-sortie");
  std::fclose(terminal);
}

// The messages of the failures that opening and reading an input can meet,
// in French; the C library's own texts are English.
TEST(InputFailureCategory, FrenchMessages) {
  struct TText {
    int error;
    const char* reason;
  };
  const TText kTexts[] = {
      {EBADF, "elle n'est pas ouverte en lecture"},
      {EISDIR, "c'est un dossier"},
      {EIO, "erreur d'entr\xE9" "e-sortie"},
      {EACCES, "acc\xE8s refus\xE9"},
      {EPERM, "acc\xE8s refus\xE9"},
      {EAGAIN, "rien \xE0 lire en mode non bloquant"},
      {EINVAL, "objet impropre \xE0 la lecture"},
      {ENXIO, "p\xE9riph\xE9rique absent"},
      {ENODEV, "p\xE9riph\xE9rique absent"},
      {ECONNRESET, "connexion interrompue par l'autre extr\xE9mit\xE9"},
      {ETIMEDOUT, "d\xE9lai d'attente d\xE9pass\xE9"},
      // Opening a file named on the command line.
      {ENOENT, "aucun fichier ou dossier de ce nom"},
      {ENOTDIR, "un \xE9l\xE9ment du chemin n'est pas un dossier"},
      {ELOOP, "trop de niveaux de liens symboliques"},
      {ENAMETOOLONG, "nom de fichier trop long"},
      {EMFILE, "trop de fichiers ouverts"},
      {ENFILE, "trop de fichiers ouverts"},
  };
  const std::string prefix = "Lecture de l'entr\xE9" "e standard impossible : ";
  for (const TText& t : kTexts) {
    SCOPED_TRACE(t.error);
    EXPECT_EQ(InputFailureReason(t.error), t.reason);
    EXPECT_EQ(InputFailureCategory().message(t.error), prefix + t.reason);
    EXPECT_EQ(std::error_code(t.error, InputFailureCategory()), std::errc(t.error));
  }
  // Any other by its number.
  EXPECT_EQ(InputFailureCategory().message(EOVERFLOW), prefix + "erreur syst\xE8me " + std::to_string(EOVERFLOW));
}

}  // namespace
}  // namespace tessolo
