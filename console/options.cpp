// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "options.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "terminal_text.h"
#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

// Texts in Windows-1252, like every text of the program.
constexpr std::string_view kUsageText =
    "Utilisation : tessolo-console [--help | --version]\n"
    "Calcule chaque ligne de l'entr\xE9" "e standard comme une expression tap\xE9" "e dans\n"
    "la ligne d'\xE9" "dition de Tessolo puis valid\xE9" "e par Entr\xE9" "e : la transcription va\n"
    "sur la sortie standard, les erreurs sur la sortie d'erreur.\n"
    "\n"
    "Une expression se compose de nombres (1.5, .5, 2E-3), des op\xE9rateurs\n"
    "+ - * /, de parenth\xE8ses et de lettres : P \xE0 Y sont les dix derniers\n"
    "r\xE9sultats, Z le dernier, toute autre lettre vaut 0.\n"
    "\n"
    "Sur un terminal, la ligne se modifie avec GNU Readline ; Haut et Bas\n"
    "rappellent les dix derni\xE8res expressions, Ctrl+D termine.\n"
    "\n"
    "      --help     affiche cette aide et termine\n"
    "      --version  affiche la version et termine\n"
    "\n"
    "Code de sortie :\n"
    "  0  fin de l'entr\xE9" "e, ou --help, --version\n"
    "  1  \xE9" "chec au d\xE9marrage, entr\xE9" "e illisible, sortie standard ferm\xE9" "e\n"
    "  2  argument refus\xE9\n";

constexpr std::string_view kVersionText =
    "tessolo-console " TESSOLO_VERSION "\n"
    "Copyright (C) 2026 Les auteurs de Tessolo\n"
    "Licence GPLv3+ : GNU GPL version 3 ou ult\xE9rieure <https://gnu.org/licenses/gpl.html>.\n"
    "Ceci est un logiciel libre. Vous \xEAtes libre de le modifier et de le redistribuer.\n"
    "Ce logiciel n'est accompagn\xE9 d'ABSOLUMENT AUCUNE GARANTIE, dans les limites\n"
    "permises par la loi.\n";

// Writes a text that the program made to the stream, flushed.
bool Write(std::FILE* stream, std::string_view text) {
  return WriteText(stream, text, IsTerminal(stream)) && std::fflush(stream) == 0;
}

}  // namespace

std::optional<int> RunOptions(std::span<const char* const> arguments, std::FILE* output, std::FILE* messages) {
  if (arguments.empty()) return std::nullopt;
  const auto refused = std::find_if(arguments.begin(), arguments.end(), [](std::string_view argument) {
    return argument != kHelp && argument != kVersion;
  });
  if (refused != arguments.end()) {
    const std::string_view argument = *refused;
    // The argument in the locale's characters, taken for UTF-8 as the input
    // is; on a terminal its control characters are shown, not obeyed.
    std::string text = "tessolo-console : ";
    text += argument.starts_with('-') && argument != "-" ? "option non reconnue \xAB " : "argument inattendu \xAB ";
    text += windows1252::FromUtf8(argument);
    text += " \xBB\nSaisissez \xAB tessolo-console --help \xBB pour plus d'informations.\n";
    Write(messages, text);
    return kExitUsage;
  }
  if (!Write(output, arguments.front() == kHelp ? kUsageText : kVersionText)) {
    Write(messages, "tessolo-console : \xE9" "criture impossible sur la sortie standard\n");
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace tessolo
