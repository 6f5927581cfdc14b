# What a Linux installation carries besides the programs: the manual pages, the
# AppStream metainfo and the menu entry named by the application's id, and the
# Debian package's control files (tools/package-deb.sh builds the package).
# Everything takes the version from PROJECT_VERSION and the date from
# HOROLUNE_RELEASE_DATE.
include(GNUInstallDirs)

set(HOROLUNE_MAINTAINER "Horolune Lite developers <horolune@example.org>")
set(HOROLUNE_HOMEPAGE "https://horolune.example.org/")

if(NOT HOROLUNE_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "HOROLUNE_RELEASE_DATE \"${HOROLUNE_RELEASE_DATE}\": expected YYYY-MM-DD")
endif()
set(release_year ${CMAKE_MATCH_1})
set(release_day_2 ${CMAKE_MATCH_3})
# The leading zeros go: math() would read 08 and 09 as bad octal.
string(REGEX REPLACE "^0" "" release_month "${CMAKE_MATCH_2}")
string(REGEX REPLACE "^0" "" release_day "${release_day_2}")

# The changelog's date is RFC 2822 ("Wed, 16 Dec 2026 00:00:00 +0000"), whose
# weekday comes from Zeller's congruence (0 Saturday .. 6 Friday; January and
# February count as months 13 and 14 of the year before).
set(zy ${release_year})
set(zm ${release_month})
if(zm LESS 3)
  math(EXPR zm "${zm} + 12")
  math(EXPR zy "${zy} - 1")
endif()
math(EXPR weekday
     "(${release_day} + (13 * (${zm} + 1)) / 5 + ${zy} + ${zy} / 4 - ${zy} / 100 + ${zy} / 400) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
math(EXPR month_index "${release_month} - 1")
list(GET month_names ${month_index} month_name)
set(HOROLUNE_RELEASE_DATE_RFC2822
    "${weekday_name}, ${release_day_2} ${month_name} ${release_year} 00:00:00 +0000")

# The Debian revision of this build of the release.
set(HOROLUNE_DEBIAN_VERSION "${PROJECT_VERSION}-1")

set(package_dir ${CMAKE_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_BINARY_DIR}/packaging)

foreach(page horolune horolune-lite)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${generated_dir}/man/${page}.1 @ONLY)
  install(FILES ${generated_dir}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/src/platform/qt/${HOROLUNE_APP_ID}.metainfo.xml.in
               ${generated_dir}/${HOROLUNE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated_dir}/${HOROLUNE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A Debian source tree's control files, as dpkg-shlibdeps and dpkg-gencontrol
# read them.
configure_file(${package_dir}/debian/control.in ${generated_dir}/debian/control @ONLY)
configure_file(${package_dir}/debian/changelog.in ${generated_dir}/debian/changelog @ONLY)
configure_file(${package_dir}/debian/copyright ${generated_dir}/debian/copyright COPYONLY)
