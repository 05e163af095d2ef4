// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What --version writes after the program's name and version, the same for
// both programs.
#pragma once

#include <string_view>

namespace tessolo {

// The copyright and the licence, in Windows-1252, one line each but the
// last sentence, which takes two.
inline constexpr std::string_view kCopyrightAndLicence =
    "Copyright (C) 2026 Les auteurs de Tessolo\n"
    "Licence GPLv3+ : GNU GPL version 3 ou ult\xE9rieure <https://gnu.org/licenses/gpl.html>.\n"
    "Ceci est un logiciel libre. Vous \xEAtes libre de le modifier et de le redistribuer.\n"
    "Ce logiciel n'est accompagn\xE9 d'ABSOLUMENT AUCUNE GARANTIE, dans les limites\n"
    "permises par la loi.\n";

}  // namespace tessolo
