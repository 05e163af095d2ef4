// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's command line, decided before any display is opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "startup.h"

namespace tessolo {
namespace {

// Closes the file it owns. A pointer to std::fclose would carry the C
// library's attributes into a template argument, where they are ignored.
struct TCloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TCloseFile>;

TFile TemporaryFile() { return TFile(std::tmpfile()); }

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

struct TRun {
  std::optional<int> code;
  std::string output;
  std::string messages;
};

TRun RunWith(std::vector<const char*> arguments, std::FILE* output = nullptr) {
  arguments.insert(arguments.begin(), "/usr/bin/tessolo");
  const TFile out = TemporaryFile();
  const TFile err = TemporaryFile();
  TRun run;
  run.code = RunCommandLine(QtCommandLine(static_cast<int>(arguments.size()), arguments.data()),
                            output ? output : out.get(), err.get());
  run.output = Contents(out.get());
  run.messages = Contents(err.get());
  return run;
}

const std::string kPointer = "Saisissez \xC2\xAB tessolo --help \xC2\xBB pour plus d'informations.\n";

TEST(CommandLine, WithoutOptionsOrWithQtsOwnTheWindowStarts) {
  for (const auto& arguments : std::vector<std::vector<const char*>>{
           {},
           {"-platform", "offscreen"},
           {"--platform=offscreen", "-style", "fusion"},
           {"-style=fusion", "-reverse", "-display", ":1", "-qwindowgeometry", "200x100"},
           {"--"},
       }) {
    const TRun run = RunWith(arguments);
    EXPECT_FALSE(run.code.has_value()) << arguments.size() << " arguments";
    EXPECT_EQ(run.output + run.messages, "");
  }
}

TEST(CommandLine, QtsOptionsAreSpeltAsQtReadsThem) {
  struct TCase {
    std::vector<const char*> arguments;
    QStringList qt;
  };
  for (const TCase& test : std::vector<TCase>{
           {{}, {}},
           {{"--platform=offscreen", "--reverse"}, {"-platform", "offscreen", "-reverse"}},
           {{"-style=fusion", "-display", ":1"}, {"-style", "fusion", "-display", ":1"}},
           // A value is taken whatever it looks like.
           {{"-qwindowtitle", "--platform=x", "--help"}, {"-qwindowtitle", "--platform=x", "--help"}},
           // Other arguments stay as they are, and everything after "--".
           {{"--frob=1", "-reverse=1", "-", "--", "--platform=x"},
            {"--frob=1", "-reverse=1", "-", "--", "--platform=x"}},
       }) {
    std::vector<const char*> arguments = test.arguments;
    arguments.insert(arguments.begin(), "tessolo");
    EXPECT_EQ(QtCommandLine(static_cast<int>(arguments.size()), arguments.data()),
              QStringList{QStringLiteral("tessolo")} + test.qt)
        << arguments.size() << " arguments";
  }
}

TEST(CommandLine, HelpAndVersionAnswerOnOutput) {
  struct TCase {
    std::vector<const char*> arguments;
    std::string begins;
  };
  const std::string version = "tessolo " TESSOLO_VERSION "\nCopyright (C) 2026 Les auteurs de Tessolo\n";
  for (const TCase& test : std::vector<TCase>{
           {{"--help"}, "Utilisation : tessolo [OPTION]...\n"},
           {{"-h"}, "Utilisation : tessolo [OPTION]...\n"},
           {{"-platform", "xcb", "--help"}, "Utilisation : tessolo [OPTION]...\n"},
           {{"--version"}, version},
           {{"-V"}, version},
           // The first of the two decides.
           {{"-V", "--help"}, version},
       }) {
    const TRun run = RunWith(test.arguments);
    EXPECT_EQ(run.code, kExitSuccess) << test.arguments.front();
    EXPECT_EQ(run.output.substr(0, test.begins.size()), test.begins);
    EXPECT_EQ(run.messages, "");
  }
  const std::string usage = RunWith({"--help"}).output;
  EXPECT_NE(usage.find("\n  -h, --help     affiche cette aide et termine\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("\n  2  argument refus\xC3\xA9\n"), std::string::npos) << usage;
  EXPECT_NE(RunWith({"-V"}).output.find("ult\xC3\xA9rieure"), std::string::npos);
}

TEST(CommandLine, OtherArgumentsAreRefusedInFrench) {
  struct TCase {
    std::vector<const char*> arguments;
    std::string message;
  };
  for (const TCase& test : std::vector<TCase>{
           {{"--frobnicate"}, "option non reconnue \xC2\xAB --frobnicate \xC2\xBB"},
           {{"-x", "--help"}, "option non reconnue \xC2\xAB -x \xC2\xBB"},
           {{"--help", "-hV"}, "option non reconnue \xC2\xAB -hV \xC2\xBB"},
           {{"--colour=red"}, "option non reconnue \xC2\xAB --colour \xC2\xBB"},
           {{"2+3"}, "argument inattendu \xC2\xAB 2+3 \xC2\xBB"},
           {{"--", "--help"}, "argument inattendu \xC2\xAB --help \xC2\xBB"},
           {{"-platform"}, "l'option \xC2\xAB -platform \xC2\xBB demande un argument"},
           {{"--help=yes"}, "l'option \xC2\xAB --help \xC2\xBB ne prend pas d'argument"},
           {{"-reverse=1"}, "l'option \xC2\xAB -reverse \xC2\xBB ne prend pas d'argument"},
       }) {
    const TRun run = RunWith(test.arguments);
    EXPECT_EQ(run.code, kExitUsage) << test.arguments.front();
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.messages, "tessolo : " + test.message + "\n" + kPointer);
  }
}

TEST(CommandLine, AnOutputThatRefusesTheTextEndsWithOne) {
  const TFile full(std::fopen("/dev/full", "w"));
  ASSERT_NE(full, nullptr);
  const TRun run = RunWith({"--help"}, full.get());
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_EQ(run.messages, "tessolo : \xC3\xA9" "criture impossible sur la sortie standard\n");
}

}  // namespace
}  // namespace tessolo
