// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's command line: the program's own options answered before any
// display is opened, Qt's own taken by Qt, everything else refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

// The exit code of a child whose window would open.
constexpr int kWindowOpens = 42;

struct TRun {
  int code = -1;
  std::string output;
  std::string messages;
};

// Starts the program with the arguments in a child process (start-up is
// made once a process), on Qt's offscreen platform, with standard output
// on output if given; a window about to open ends the child with
// kWindowOpens.
TRun RunWith(std::vector<const char*> arguments, std::FILE* output = nullptr) {
  arguments.insert(arguments.begin(), "/usr/bin/tessolo");
  const TFile out(std::tmpfile());
  const TFile err(std::tmpfile());
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(output ? output : out.get()), STDOUT_FILENO);
    dup2(fileno(err.get()), STDERR_FILENO);
    // Qt's notes on the machine (no XDG_RUNTIME_DIR, say) are not the program's.
    setenv("QT_LOGGING_RULES", "*.warning=false", 1);
    std::vector<char*> argv;
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    TStartupSeams seams;
    seams.BeforeCreateForm = [] {
      std::fflush(nullptr);
      _exit(kWindowOpens);
    };
    const int code = RunTessolo(static_cast<int>(arguments.size()), argv.data(), seams);
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  TRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = Contents(out.get());
  run.messages = Contents(err.get());
  return run;
}

const std::string kPointer = "Saisissez \xC2\xAB tessolo --help \xC2\xBB pour plus d'informations.\n";

// Options that Qt takes on every platform.
TEST(CommandLine, WithoutOptionsOrWithQtsOwnTheWindowOpens) {
  for (const auto& arguments : std::vector<std::vector<const char*>>{
           {},
           {"-platform", "offscreen"},
           {"-style", "fusion", "-reverse"},
           {"-style=fusion", "-qwindowgeometry", "200x100", "-qwindowtitle", "Calcul"},
           {"--"},
       }) {
    const TRun run = RunWith(arguments);
    EXPECT_EQ(run.code, kWindowOpens) << arguments.size() << " arguments";
    EXPECT_EQ(run.output + run.messages, "");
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
           // Any other option is Qt's to take.
           {{"-platform", "xcb", "--help"}, "Utilisation : tessolo [OPTION]...\n"},
           {{"-x", "--help"}, "Utilisation : tessolo [OPTION]...\n"},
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
           {{"-hV"}, "option non reconnue \xC2\xAB -hV \xC2\xBB"},
           // What Qt does not take of the options it is given.
           {{"-platform", "offscreen", "-x"}, "option non reconnue \xC2\xAB -x \xC2\xBB"},
           {{"--colour=red"}, "option non reconnue \xC2\xAB --colour \xC2\xBB"},
           {{"2+3"}, "argument inattendu \xC2\xAB 2+3 \xC2\xBB"},
           {{"--", "--help"}, "argument inattendu \xC2\xAB --help \xC2\xBB"},
           {{"--help=yes"}, "l'option \xC2\xAB --help \xC2\xBB ne prend pas d'argument"},
           {{"-V=1", "--help"}, "l'option \xC2\xAB -V \xC2\xBB ne prend pas d'argument"},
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
