# The Debian package (cpack -G DEB): the program in /usr/lib/kavelo-pro with
# its resources beside it, where it looks for its help pages and demo data,
# a command in /usr/bin, the desktop entry, the AppStream metainfo, the icons
# at their sizes, the manual page, and the copyright and changelog files.
# The vendor, the maintainer and the home page are the maker's, from KAVELO_MAKER_CONFIG.

set(CPACK_PACKAGE_NAME kavelo-pro)
set(CPACK_PACKAGE_VERSION 2.0.0)
# The release's day, in the metainfo's form and in the Debian changelog's.
set(KAVELO_RELEASE_DATE 2026-12-16)
set(KAVELO_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 00:00:00 +0000")

file(READ ${KAVELO_MAKER_CONFIG} KAVELO_MAKER_JSON)
string(JSON CPACK_PACKAGE_VENDOR GET "${KAVELO_MAKER_JSON}" nameLatin)
string(JSON KAVELO_MAKER_EMAIL GET "${KAVELO_MAKER_JSON}" email)
string(JSON KAVELO_MAKER_SITE GET "${KAVELO_MAKER_JSON}" site)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KAVELO_MAKER_CONFIG})
set(CPACK_PACKAGE_CONTACT "${CPACK_PACKAGE_VENDOR} <${KAVELO_MAKER_EMAIL}>")

# The font's licence goes into the copyright file as Debian's format wants
# it: indented, an empty line written as " .".
set(KAVELO_FONT_LICENSE_FILE ${CMAKE_SOURCE_DIR}/ui/src/shell/fonts/OFL.txt)
file(READ ${KAVELO_FONT_LICENSE_FILE} KAVELO_FONT_LICENSE)
string(REPLACE "\r" "" KAVELO_FONT_LICENSE "${KAVELO_FONT_LICENSE}")
string(STRIP "${KAVELO_FONT_LICENSE}" KAVELO_FONT_LICENSE)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" KAVELO_FONT_LICENSE "${KAVELO_FONT_LICENSE}")
# Twice: a replacement does not see the line it has just written.
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" KAVELO_FONT_LICENSE "${KAVELO_FONT_LICENSE}")
string(REPLACE "\n" "\n " KAVELO_FONT_LICENSE " ${KAVELO_FONT_LICENSE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KAVELO_FONT_LICENSE_FILE})

set(KAVELO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
foreach(file IN ITEMS copyright changelog kavelo-pro.1 com.tarnwick.kavelo-pro.metainfo.xml)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${file}.in ${KAVELO_PACKAGING_DIR}/${file} @ONLY)
endforeach()
# Debian wants the changelog and the manual page compressed, without a time stamp.
foreach(file IN ITEMS changelog kavelo-pro.1)
  add_custom_command(OUTPUT ${KAVELO_PACKAGING_DIR}/${file}.gz
                     COMMAND gzip -9nkf ${KAVELO_PACKAGING_DIR}/${file}
                     DEPENDS ${KAVELO_PACKAGING_DIR}/${file}
                     VERBATIM)
endforeach()
add_custom_target(package-documents ALL
                  DEPENDS ${KAVELO_PACKAGING_DIR}/changelog.gz ${KAVELO_PACKAGING_DIR}/kavelo-pro.1.gz)

set(KAVELO_LIB_DIR lib/kavelo-pro)
install(TARGETS kavelo-pro RUNTIME DESTINATION ${KAVELO_LIB_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/resources DESTINATION ${KAVELO_LIB_DIR})
# The program finds its resources through its own resolved path, so a link is enough.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${KAVELO_LIB_DIR}/kavelo-pro \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/kavelo-pro\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kavelo-pro.desktop DESTINATION share/applications
        RENAME com.tarnwick.kavelo-pro.desktop)
install(FILES ${KAVELO_PACKAGING_DIR}/com.tarnwick.kavelo-pro.metainfo.xml DESTINATION share/metainfo)
foreach(file size IN ZIP_LISTS KAVELO_ICON_FILES KAVELO_ICON_SIZES)
  install(FILES ${CMAKE_SOURCE_DIR}/host/icons/${file} DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME kavelo-pro.png)
endforeach()
install(FILES ${KAVELO_PACKAGING_DIR}/kavelo-pro.1.gz DESTINATION share/man/man1)
install(FILES ${KAVELO_PACKAGING_DIR}/copyright ${KAVELO_PACKAGING_DIR}/changelog.gz
        DESTINATION share/doc/kavelo-pro)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Appointments, barbers and accounts for barber shops and beauty salons")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for barber shops and beauty salons, with an Arabic
right-to-left interface: bookings on a day board, visits from arrival to
checkout, customer records, staff pay, the cash box with its daily closings,
expenses and debts, and reports to read and print. All data stays on the
machine in one SQLite database file.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAVELO_MAKER_SITE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links come from dpkg-shlibdeps; the opener and
# the icon theme are used at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, hicolor-icon-theme")
include(CPack)
