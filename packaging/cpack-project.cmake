# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Read by cpack before it packages: the times in the package are
# SOURCE_DATE_EPOCH, by default the time of the last commit, so that two
# builds of one commit give the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_TESSOLO_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  else()
    message(WARNING "SOURCE_DATE_EPOCH is not set and ${CPACK_TESSOLO_SOURCE_DIR} has no commit to take it "
                    "from: the package's times are the current time.")
  endif()
endif()

# The members of the package's ar archive take their modes from the umask.
execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT umask STREQUAL "0022")
  message(WARNING "cpack runs under umask ${umask}: the package's members get other modes than under "
                  "umask 0022, and other bytes than the package of another build.")
endif()
