// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_text.h"
#include "tessolo/version_text.h"
#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

// -h, -V and their long forms, which may be shortened (--he, --v); any
// other argument is refused, in order (the leading "-").
constexpr const char* kShortOptions = "-hV";
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Texts in Windows-1252, like every text of the program.
constexpr std::string_view kUsageText =
    "Utilisation : tessolo-console [OPTION]... [FICHIER]...\n"
    "Calcule chaque ligne des FICHIERs, lus l'un apr\xE8s l'autre, comme une expression\n"
    "tap\xE9" "e dans la ligne d'\xE9" "dition de Tessolo puis valid\xE9" "e par Entr\xE9" "e : la\n"
    "transcription va sur la sortie standard, les erreurs sur la sortie d'erreur.\n"
    "Sans FICHIER, ou quand FICHIER est -, lit l'entr\xE9" "e standard.\n"
    "\n"
    "Quand l'entr\xE9" "e n'est pas un terminal, chaque erreur commence par sa place,\n"
    "le fichier et le num\xE9ro de ligne (- pour l'entr\xE9" "e standard) :\n"
    "  calculs.txt:12: Erreur : Expression incorrecte\n"
    "\n"
    "Une expression se compose de nombres (1.5, .5, 2E-3), des op\xE9rateurs\n"
    "+ - * /, de parenth\xE8ses et de lettres : P \xE0 Y sont les dix derniers\n"
    "r\xE9sultats, Z le dernier, toute autre lettre vaut 0.\n"
    "\n"
    "Sur un terminal, la ligne se modifie avec GNU Readline ; Haut et Bas\n"
    "rappellent les dix derni\xE8res expressions, Ctrl+C abandonne la ligne en cours\n"
    "en gardant les r\xE9sultats, Ctrl+D termine.\n"
    "\n"
    "  -h, --help     affiche cette aide et termine\n"
    "  -V, --version  affiche la version et termine\n"
    "\n"
    "Code de sortie :\n"
    "  0  fin de chaque entr\xE9" "e, ou --help, --version\n"
    "  1  \xE9" "chec au d\xE9marrage, fichier ou entr\xE9" "e illisible, ligne refus\xE9" "e par la\n"
    "     sortie standard\n"
    "  2  argument refus\xE9\n";

constexpr std::string_view kVersionLine = "tessolo-console " TESSOLO_VERSION "\n";

// Writes a text that the program made to the stream, flushed.
bool Write(std::FILE* stream, std::string_view text) {
  return WriteText(stream, text, IsTerminal(stream)) && std::fflush(stream) == 0;
}

// The message parts that name a refused argument: its characters taken for
// UTF-8 as the input is, its control characters shown, never obeyed.
std::string Unrecognised(std::string_view argument) {
  return "option non reconnue \xAB " + ShownControls(windows1252::FromUtf8(argument)) + " \xBB";
}

}  // namespace

std::optional<int> RunOptions(std::span<const char* const> arguments, std::FILE* output, std::FILE* messages,
                              std::vector<std::string>& inputs) {
  inputs.clear();
  if (arguments.empty()) return std::nullopt;
  // getopt_long wants the program's name first and a null at the end; it
  // reorders nothing here (the "-" of kShortOptions keeps the order).
  std::vector<char*> argv{const_cast<char*>("tessolo-console")};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;
  optind = 0;  // glibc starts over: RunOptions may run more than once
  opterr = 0;  // the messages are the program's own, in French
  std::optional<std::string> refused;
  char asked = 0;
  while (!refused) {
    const int examined = std::max(optind, 1);
    const int option = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    if (option == 'h' || option == 'V') {
      if (asked == 0) asked = static_cast<char>(option);
    } else if (option == 1) {
      inputs.emplace_back(optarg);
    } else if (optopt == 'h' || optopt == 'V') {
      // Only a long option can refuse a value: --help=x, --vers=1.
      refused = std::string("l'option \xAB ") + (optopt == 'h' ? "--help" : "--version") +
                " \xBB ne prend pas d'argument";
    } else if (optopt != 0 && static_cast<unsigned char>(optopt) < 0x80) {
      refused = Unrecognised(std::string{'-', static_cast<char>(optopt)});
    } else {
      // An unknown long option, or a short one that is not ASCII (a byte
      // of a UTF-8 character): the whole argument is named.
      refused = Unrecognised(argv[static_cast<std::size_t>(examined)]);
    }
  }
  // After "--", whatever is left names an input too.
  if (!refused) {
    for (int index = optind; index < argc; ++index) inputs.emplace_back(argv[static_cast<std::size_t>(index)]);
  }
  if (refused) {
    Write(messages,
          "tessolo-console : " + *refused + "\nSaisissez \xAB tessolo-console --help \xBB pour plus d'informations.\n");
    return kExitUsage;
  }
  if (asked == 0) return std::nullopt;  // the calculator runs
  const std::string text =
      asked == 'h' ? std::string(kUsageText) : std::string(kVersionLine) + std::string(kCopyrightAndLicence);
  if (!Write(output, text)) {
    Write(messages, "tessolo-console : \xE9" "criture impossible sur la sortie standard\n");
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace tessolo
