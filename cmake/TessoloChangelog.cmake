# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The version and its release date, read from the latest entry of
# debian/changelog, their one source: "tessolo (VERSION) ..." and its
# trailer " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000".
# Included before project(), which takes TESSOLO_CHANGELOG_VERSION.
set(tessolo_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tessolo_changelog})
file(STRINGS ${tessolo_changelog} tessolo_changelog_title LIMIT_COUNT 1)
file(STRINGS ${tessolo_changelog} tessolo_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT tessolo_changelog_title MATCHES "^tessolo \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "debian/changelog begins \"${tessolo_changelog_title}\": no version MAJOR.MINOR.PATCH")
endif()
set(TESSOLO_CHANGELOG_VERSION ${CMAKE_MATCH_1})
if(NOT tessolo_changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog's latest entry ends \"${tessolo_changelog_trailer}\": no date")
endif()
set(tessolo_day ${CMAKE_MATCH_1})
set(tessolo_year ${CMAKE_MATCH_3})
set(tessolo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND tessolo_months ${CMAKE_MATCH_2} tessolo_month)
if(tessolo_month LESS 0)
  message(FATAL_ERROR "debian/changelog's latest entry ends \"${tessolo_changelog_trailer}\": no month")
endif()
math(EXPR tessolo_month "${tessolo_month} + 1")
# YYYY-MM-DD, for the metainfo and the manual pages.
string(REGEX REPLACE "^([0-9])$" "0\\1" tessolo_month ${tessolo_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" tessolo_day ${tessolo_day})
set(TESSOLO_RELEASE_DATE ${tessolo_year}-${tessolo_month}-${tessolo_day})
