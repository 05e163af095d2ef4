# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""pyatspi for the scenarios, imported on first use: libatspi reads the
session's bus addresses when it is first imported, which the session does
once its buses are up."""


def __getattr__(name):
    import pyatspi
    return getattr(pyatspi, name)
