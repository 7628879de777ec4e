# SPDX-License-Identifier: MIT
# What the programs and the packages say about themselves, each written once, here or where this
# reads it; every file that carries one of them is made from it. The version is project()'s. The
# release date is that of CHANGELOG.md's latest release, which must be of this version.
set(ORVELANE_APP_ID org.example.zhuvarnis.Orvelane)
set(ORVELANE_AUTHOR Zhuvarnis)
set(ORVELANE_AUTHOR_PAGE https://zhuvarnis.example.org)
set(ORVELANE_AUTHOR_EMAIL zhuvarnis@example.org)
set(ORVELANE_CONTACT_PAGE https://t.me/zhuvarnis)
# The maker's name, under which the window's values are kept (the registry key, the settings folder).
set(ORVELANE_MAKER Kandrimo)
# The Debian package that brings Liberation Sans, which the window is measured in on Linux.
set(ORVELANE_FONTS_PACKAGE fonts-liberation2)

set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} latest_release REGEX "^## [0-9]" LIMIT_COUNT 1)
if(NOT latest_release MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md has no release heading such as '## 1.0.0 (2026-12-13)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
          "CHANGELOG.md's latest release is ${CMAKE_MATCH_1}, the project's version ${PROJECT_VERSION}")
endif()
set(ORVELANE_RELEASE_YEAR ${CMAKE_MATCH_2})
set(ORVELANE_RELEASE_DATE ${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4})

# The release day at noon UTC in seconds since 1970, for dates in other formats.
math(EXPR year "${CMAKE_MATCH_2}")
math(EXPR month "${CMAKE_MATCH_3}")
math(EXPR day "${CMAKE_MATCH_4}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR shifted_month "(${month} + 9) % 12")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR ORVELANE_RELEASE_EPOCH "${days} * 86400 + 43200")
# The Debian changelog's date: string(TIMESTAMP) tells the time SOURCE_DATE_EPOCH gives.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${ORVELANE_RELEASE_EPOCH})
string(TIMESTAMP ORVELANE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
