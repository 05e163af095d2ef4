// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "line_input.h"

// Readline's header needs stdio's declarations first.
#include <cstdio>
#include <fcntl.h>
#include <readline/readline.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <system_error>

#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

class TInputFailureCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "input"; }

  std::string message(int error) const override {
    return "Lecture de l'entr\xE9" "e standard impossible : " + InputFailureReason(error);
  }

  std::error_condition default_error_condition(int error) const noexcept override {
    return std::generic_category().default_error_condition(error);
  }
};

}  // namespace

std::string InputFailureReason(int error) {
  switch (error) {
    case EBADF: return "elle n'est pas ouverte en lecture";
    case EISDIR: return "c'est un dossier";
    case EIO: return "erreur d'entr\xE9" "e-sortie";
    case EACCES:
    case EPERM: return "acc\xE8s refus\xE9";
    case EAGAIN: return "rien \xE0 lire en mode non bloquant";
    case EINVAL: return "objet impropre \xE0 la lecture";
    case ENXIO:
    case ENODEV: return "p\xE9riph\xE9rique absent";
    case ECONNRESET: return "connexion interrompue par l'autre extr\xE9mit\xE9";
    case ETIMEDOUT: return "d\xE9lai d'attente d\xE9pass\xE9";
    case ENOENT: return "aucun fichier ou dossier de ce nom";
    case ENOTDIR: return "un \xE9l\xE9ment du chemin n'est pas un dossier";
    case ELOOP: return "trop de niveaux de liens symboliques";
    case ENAMETOOLONG: return "nom de fichier trop long";
    case EMFILE:
    case ENFILE: return "trop de fichiers ouverts";
    case ENOMEM: return "m\xE9moire insuffisante";
    default: return "erreur syst\xE8me " + std::to_string(error);
  }
}

const std::error_category& InputFailureCategory() noexcept {
  static const TInputFailureCategory category;
  return category;
}

std::optional<std::string_view> TStreamInput::Next() {
  std::size_t kept = 0;
  bool cut = false;
  int c;
  while ((c = getc_unlocked(stream_)) != EOF && c != '\n') {
    if (kept < buffer_.size()) {
      buffer_[kept++] = static_cast<char>(c);
    } else {
      cut = true;
    }
  }
  if (c == EOF) {
    if (std::ferror(stream_)) {
      const int error = errno;
      std::clearerr(stream_);
      throw std::system_error(error, InputFailureCategory());
    }
    if (kept == 0 && !cut) return std::nullopt;
  }
  std::string_view line(buffer_.data(), kept);
  // A cut line is longer than any carriage return could change.
  if (c == '\n' && !cut && line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

TTerminalInput* TTerminalInput::active_ = nullptr;

namespace {

// Set by the SIGINT handler, which does nothing else; the line is dropped
// from Readline's hook, outside the handler.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int /*signal*/) { interrupted = 1; }

// Binds recall to every key sequence that Readline gives its own history
// command, and to the arrow keys in both cursor modes, in every key map:
// whatever the user's inputrc binds to them, the arrows recall.
void BindRecall(rl_command_func_t* historyCommand, rl_command_func_t* recall,
                std::initializer_list<const char*> arrows) {
  for (Keymap map : {emacs_standard_keymap, vi_insertion_keymap, vi_movement_keymap}) {
    if (char** sequences = rl_invoking_keyseqs_in_map(historyCommand, map)) {
      for (char** sequence = sequences; *sequence != nullptr; ++sequence) {
        rl_bind_keyseq_in_map(*sequence, recall, map);
        std::free(*sequence);
      }
      std::free(sequences);
    }
    for (const char* arrow : arrows) rl_bind_keyseq_in_map(arrow, recall, map);
  }
}

// Readline tells the faults of an inputrc in English on standard error,
// which carries only the program's own French messages: the file is read
// with standard error on /dev/null.
void InitializeQuietly() {
  std::fflush(stderr);
  const int kept = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool quiet = kept >= 0 && null >= 0 && dup2(null, STDERR_FILENO) >= 0;
  if (null >= 0) close(null);
  rl_initialize();
  if (quiet) {
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
  }
  if (kept >= 0) close(kept);
}

}  // namespace

TTerminalInput::TTerminalInput(TCalculator& calculator, TConsoleWindow& window, std::FILE* input,
                               std::FILE* output, std::FILE* messages)
    : calculator_(calculator), window_(window) {
  // Readline edits in the characters of the user's locale. Nothing else in
  // the program depends on the locale: the engine reads and writes numbers
  // by itself and the conversion to UTF-8 is a table of its own.
  std::setlocale(LC_CTYPE, "");
  rl_readline_name = "tessolo";
  rl_instream = input;
  rl_outstream = isatty(fileno(output)) ? output : messages;
  // Tab inserts itself: there is nothing to complete.
  rl_inhibit_completion = 1;
  // Reads the inputrc once; what follows overrides it.
  InitializeQuietly();
  // Each line of a paste is one Enter, as when typed.
  rl_variable_bind("enable-bracketed-paste", "off");
  // Bytes above 127 are characters, whatever the locale, not Meta keys.
  rl_variable_bind("input-meta", "on");
  rl_variable_bind("output-meta", "on");
  rl_variable_bind("convert-meta", "off");
  BindRecall(rl_get_previous_history, RecallPreviousKey, {"\\e[A", "\\eOA"});
  BindRecall(rl_get_next_history, RecallNextKey, {"\\e[B", "\\eOB"});
  // Readline takes SIGINT while it reads (it restores the terminal and
  // shows "^C"), then passes it on to this handler, and calls the hook.
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  sigaction(SIGINT, &interrupt, &previousInterrupt_);
  // Started with SIGINT ignored (in the background, say), it stays ignored.
  if (previousInterrupt_.sa_handler == SIG_IGN) sigaction(SIGINT, &previousInterrupt_, nullptr);
  rl_signal_event_hook = AfterSignal;
  active_ = this;
}

TTerminalInput::~TTerminalInput() {
  std::free(line_);
  rl_signal_event_hook = nullptr;
  sigaction(SIGINT, &previousInterrupt_, nullptr);
  active_ = nullptr;
}

int TTerminalInput::AfterSignal() noexcept {
  if (interrupted == 0) return 0;
  interrupted = 0;
  // The line typed so far is dropped; a new prompt on a line of its own.
  rl_replace_line("", 1);
  rl_crlf();
  rl_on_new_line();
  rl_redisplay();
  return 0;
}

std::optional<std::string_view> TTerminalInput::Next() {
  std::free(line_);
  // A Ctrl+C while a calculation ran drops nothing that is typed now.
  interrupted = 0;
  line_ = readline(kPrompt);
  if (line_ == nullptr) {
    // End of input: the shell's prompt starts on a line of its own.
    std::fputc('\n', rl_outstream);
    std::fflush(rl_outstream);
    return std::nullopt;
  }
  return std::string_view(line_);
}

int TTerminalInput::RecallPreviousKey(int /*count*/, int /*key*/) noexcept {
  try {
    // No text to recall leaves the line as it is.
    if (const std::optional<std::string> text = active_->calculator_.RecallPrevious()) {
      active_->ShowOnLine(*text);
    }
  } catch (...) {
    active_->ReportWhileEditing();
  }
  return 0;
}

int TTerminalInput::RecallNextKey(int /*count*/, int /*key*/) noexcept {
  try {
    active_->ShowOnLine(active_->calculator_.RecallNext());
  } catch (...) {
    active_->ReportWhileEditing();
  }
  return 0;
}

void TTerminalInput::ShowOnLine(const std::string& text) {
  const std::string utf8 = windows1252::ToUtf8(text);
  rl_replace_line(utf8.c_str(), 0);
  rl_point = rl_end;
}

void TTerminalInput::ReportWhileEditing() noexcept {
  rl_crlf();
  window_.ReportCurrentFailure();
  rl_on_new_line();
  rl_redisplay();
}

}  // namespace tessolo
