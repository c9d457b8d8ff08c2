# Checks what dpkg-deb says of the built package (build_debian_package.cmake):
# the dependencies and the maintainer, the program and its resources where
# the program looks for them, the desktop entry, the metainfo, the icons,
# the manual page and the documents Debian wants.
# Run with -DWORK_DIR=<the scratch folder the package was built in>.

file(GLOB deb ${WORK_DIR}/kavelo-pro_2.0.0_*.deb)
if(NOT deb)
  message(FATAL_ERROR "no package in ${WORK_DIR}")
endif()

function(expect text what)
  foreach(wanted IN LISTS ARGN)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks \"${wanted}\":\n${text}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND dpkg-deb --info ${deb} OUTPUT_VARIABLE info COMMAND_ERROR_IS_FATAL ANY)
expect("${info}" "dpkg-deb --info" "Package: kavelo-pro" "Version: 2.0.0"
       "Maintainer: Tarnwick Soft <support@tarnwick.com>" "Homepage: https://tarnwick.com"
       "libwebkit2gtk-4.1-0" "libgtk-3-0" "libsqlite3-0" "libsodium23" "libcurl4" "xdg-utils")

execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
expect("${contents}" "dpkg-deb --contents"
       "./usr/bin/kavelo-pro -> ../lib/kavelo-pro/kavelo-pro"
       "./usr/lib/kavelo-pro/kavelo-pro"
       "./usr/lib/kavelo-pro/resources/aleppo-demo.json"
       "./usr/lib/kavelo-pro/resources/help/index.html"
       "./usr/share/applications/com.tarnwick.kavelo-pro.desktop"
       "./usr/share/metainfo/com.tarnwick.kavelo-pro.metainfo.xml"
       "./usr/share/icons/hicolor/32x32/apps/kavelo-pro.png"
       "./usr/share/icons/hicolor/128x128/apps/kavelo-pro.png"
       "./usr/share/icons/hicolor/256x256/apps/kavelo-pro.png"
       "./usr/share/man/man1/kavelo-pro.1.gz"
       "./usr/share/doc/kavelo-pro/copyright"
       "./usr/share/doc/kavelo-pro/changelog.gz")
string(REGEX MATCH "-rwxr-xr-x [^\n]* \\./usr/lib/kavelo-pro/kavelo-pro\n" executable "${contents}")
if(NOT executable)
  message(FATAL_ERROR "the program is not installed executable:\n${contents}")
endif()

file(READ ${WORK_DIR}/root/usr/share/applications/com.tarnwick.kavelo-pro.desktop entry)
expect("${entry}" "the desktop entry" "Name=Kavelo Pro" "Name[ar]=كافيلو برو" "Exec=kavelo-pro" "Icon=kavelo-pro"
       "Categories=Office;Finance;" "StartupWMClass=com.tarnwick.kavelo-pro")
