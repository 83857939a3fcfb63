# SPDX-License-Identifier: MIT
# Writes CHANGELOG.md in Debian's changelog format, run at build time:
#
#   cmake -DSOURCE=CHANGELOG.md -DOUTPUT=FILE -DPACKAGE=NAME -DVERSION=V -DMAINTAINER="N <A>"
#         -P debian_changelog.cmake
#
# Each "## VERSION (YYYY-MM-DD)" heading becomes an entry, each "- " item a "  * " line with
# its indented lines under it, and the date the entry's trailer line. The newest version must
# be the project's, the versions newest first, and no line of a change over Debian's 80
# columns.
cmake_minimum_required(VERSION 3.25)

set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
# The month offsets of Sakamoto's weekday formula.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)

# "Fri, 18 Dec 2026 00:00:00 +0000" for 2026 12 18 (digits as written, zeros first kept).
function(debian_date year month_digits day_digits out)
  # math() takes no leading zero.
  string(REGEX REPLACE "^0" "" month "${month_digits}")
  string(REGEX REPLACE "^0" "" day "${day_digits}")
  math(EXPR month_index "${month} - 1")
  list(GET month_offsets ${month_index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day_digits} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(fail line_number message)
  message(FATAL_ERROR "${SOURCE}:${line_number}: ${message}")
endfunction()

file(READ "${SOURCE}" text)
# One list element a line; the list's own separators and brackets kept out of the text.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "[" "${open_bracket}" text "${text}")
string(REPLACE "]" "${close_bracket}" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(out "")
set(entry_open FALSE)
set(previous_date "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    if(NOT entry_open AND NOT version STREQUAL VERSION)
      fail(${line_number} "the newest version is ${version}, the project's is ${VERSION}")
    endif()
    if(entry_open)
      if(date STRGREATER previous_date)
        fail(${line_number} "${version} is dated after the version above it")
      endif()
      string(APPEND out "\n -- ${MAINTAINER}  ${trailer_date}\n\n")
    endif()
    debian_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} trailer_date)
    string(APPEND out "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(entry_open TRUE)
    set(previous_date ${date})
  elseif(NOT entry_open OR line STREQUAL "")
    # The title and the words before the first version are not the changelog's.
  elseif(line MATCHES "^- (.*)")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  ([^ ].*)")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  else()
    fail(${line_number} "neither a version heading, an item \"- \" nor its indented line")
  endif()
endforeach()
if(NOT entry_open)
  fail(${line_number} "no version heading \"## VERSION (YYYY-MM-DD)\"")
endif()
string(APPEND out "\n -- ${MAINTAINER}  ${trailer_date}\n")

# Users read it as plain text, where Markdown's code quotes are noise.
string(REPLACE "`" "" out "${out}")
# The lines of the changes; the trailer line is as long as the maintainer's name makes it.
string(REGEX MATCHALL "\n  [^\n]+" out_lines "${out}")
foreach(out_line IN LISTS out_lines)
  string(SUBSTRING "${out_line}" 1 -1 out_line)
  # Bytes, so a line with a character beyond ASCII is measured long rather than short.
  string(LENGTH "${out_line}" width)
  if(width GREATER 80)
    message(FATAL_ERROR "${SOURCE}: a line of ${width} columns in Debian's format, over 80: "
                        "${out_line}")
  endif()
endforeach()
string(REPLACE "${semicolon}" ";" out "${out}")
string(REPLACE "${open_bracket}" "[" out "${out}")
string(REPLACE "${close_bracket}" "]" out "${out}")
file(WRITE "${OUTPUT}" "${out}")
