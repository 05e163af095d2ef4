// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program with standard output or standard error on a
// pseudo-terminal and the other stream on a pipe: on the terminal, control
// characters are shown as `cat -v` shows them; on the pipe they stay as
// they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TOutcome {
  std::string terminal;
  std::string pipe;
  int exitCode;
};

// Reads what is there; false at the end (a pseudo-terminal whose other side
// has closed reports EIO).
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Runs the console with the arguments and the input on a pipe, the stream
// onTerminal (1 or 2) on a pseudo-terminal in raw mode, which leaves line
// feeds as they are, and the other stream on a pipe.
TOutcome RunConsole(int onTerminal, std::string_view input, const std::vector<std::string>& arguments = {}) {
  int master = -1;
  int slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  EXPECT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  int in[2];
  int out[2];
  EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);

  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(slave, onTerminal);
    dup2(out[1], onTerminal == 1 ? 2 : 1);
    std::vector<char*> argv{const_cast<char*>(TESSOLO_CONSOLE_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(TESSOLO_CONSOLE_PATH, argv.data());
    _exit(127);
  }
  close(slave);
  close(in[0]);
  close(out[1]);
  // Small enough for the pipe's buffer.
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);

  TOutcome outcome{};
  pollfd fds[2] = {{master, POLLIN, 0}, {out[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.terminal, &outcome.pipe};
  for (int open = 2; open > 0;) {
    EXPECT_GT(poll(fds, 2, 10000), 0) << "the console wrote nothing for 10 s";
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0 && !ReadSome(fds[i].fd, *into[i])) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Expressions that hold control characters and still calculate: the
// evaluator trims characters up to the blank, so "\x1b" "c" reads as "c".
// On a terminal, BEL would ring, the backspaces would make the line read
// "Q = 7", ESC c resets a terminal (it is upper-cased here, ESC C), and the
// carriage return would write "+1" over "S = ".
constexpr std::string_view kHostileInput = "1+1\a\n5+\b\b\b\b7\n1+\x1b" "c\n9\r+1\n\t2*3\n\x1b[2J\n";

TEST(TerminalOutput, TranscriptShowsControlCharacters) {
  const TOutcome outcome = RunConsole(1, kHostileInput);
  EXPECT_EQ(outcome.terminal,
            "P = 1+1^G\nP = 2\n\n"
            "Q = 5+^H^H^H^H7\nQ = 12\n\n"
            "R = 1+^[C\nR = 1\n\n"
            "S = 9^M+1\nS = 10\n\n"
            "T = \t2*3\nT = 6\n");
  // Standard input is no terminal: the report gives its line.
  EXPECT_EQ(outcome.pipe, "-:6: Erreur : Expression incorrecte\n");
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST(TerminalOutput, PipeBesideTheTerminalKeepsTheBytes) {
  const TOutcome outcome = RunConsole(2, kHostileInput);
  EXPECT_EQ(outcome.pipe,
            "P = 1+1\a\nP = 2\n\n"
            "Q = 5+\b\b\b\b7\nQ = 12\n\n"
            "R = 1+\x1b" "C\nR = 1\n\n"
            "S = 9\r+1\nS = 10\n\n"
            "T = \t2*3\nT = 6\n");
  EXPECT_EQ(outcome.terminal, "-:6: Erreur : Expression incorrecte\n");
}

// A message that names what it was given: a file that cannot be read, a
// refused option.
TEST(TerminalOutput, MessagesShowControlCharacters) {
  const TOutcome file = RunConsole(2, "", {"\x1b]0;titre\a\x7f"});
  EXPECT_EQ(file.terminal,
            "Lecture de \xC2\xAB ^[]0;titre^G^? \xC2\xBB impossible : aucun fichier ou dossier de ce nom.\n");
  EXPECT_EQ(file.pipe, "");
  EXPECT_EQ(file.exitCode, 1);
  const TOutcome option = RunConsole(2, "", {"--\x1b]0;titre\a\x7f"});
  EXPECT_EQ(option.terminal,
            "tessolo-console : option non reconnue \xC2\xAB --^[]0;titre^G^? \xC2\xBB\n"
            "Saisissez \xC2\xAB tessolo-console --help \xC2\xBB pour plus d'informations.\n");
  EXPECT_EQ(option.pipe, "");
  EXPECT_EQ(option.exitCode, 2);
}

// Interactive, with an inputrc that Readline finds faults in: it would
// tell them in English on standard error, which carries only the
// program's own messages.
TEST(TerminalOutput, FaultyInputrcLeavesStandardErrorAlone) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int messages[2];
  ASSERT_EQ(pipe2(messages, O_CLOEXEC), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(messages[1], 2);
    setenv("INPUTRC", TESSOLO_FAULTY_INPUTRC, 1);
    setenv("TERM", "dumb", 1);
    execl(TESSOLO_CONSOLE_PATH, TESSOLO_CONSOLE_PATH, nullptr);
    _exit(127);
  }
  close(slave);
  close(messages[1]);
  // A malformed line and Ctrl+D, each typed at a prompt: one French
  // message.
  std::string terminal;
  const auto typeAtPrompt = [&](std::string_view keys, std::size_t prompts) {
    while (std::count(terminal.begin(), terminal.end(), '>') < static_cast<std::ptrdiff_t>(prompts) &&
           ReadSome(master, terminal)) {
    }
    EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  typeAtPrompt("1+\r", 1);
  typeAtPrompt("\x04", 2);
  std::string error;
  while (ReadSome(messages[0], error)) {
  }
  while (ReadSome(master, terminal)) {
  }
  close(messages[0]);
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(error, "Erreur : Expression incorrecte\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
}

}  // namespace
