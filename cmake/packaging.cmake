# The Debian package (cpack -G DEB): the program in /usr/lib/kavelo-pro with
# its resources beside it, where it looks for its help pages and demo data,
# a command in /usr/bin, the desktop entry and the icons at their sizes.

set(KAVELO_LIB_DIR lib/kavelo-pro)
install(TARGETS kavelo-pro RUNTIME DESTINATION ${KAVELO_LIB_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/resources DESTINATION ${KAVELO_LIB_DIR})
# The program finds its resources through its own resolved path, so a link is enough.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${KAVELO_LIB_DIR}/kavelo-pro \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/kavelo-pro\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kavelo-pro.desktop DESTINATION share/applications
        RENAME com.tarnwick.kavelo-pro.desktop)
foreach(icon IN ITEMS "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/host/icons/${file} DESTINATION share/icons/hicolor/${size}/apps RENAME kavelo-pro.png)
endforeach()

set(CPACK_PACKAGE_NAME kavelo-pro)
set(CPACK_PACKAGE_VERSION 2.0.0)
set(CPACK_PACKAGE_VENDOR "Tarnwick Soft")
set(CPACK_PACKAGE_CONTACT "Tarnwick Soft")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Appointments, barbers and accounts for barber shops and beauty salons")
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
