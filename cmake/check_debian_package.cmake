# Builds the Debian package into a scratch folder and checks what dpkg-deb
# says of it: the dependencies, the program and its resources where the
# program looks for them, the desktop entry and the icons.
# Run with -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder>.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB deb ${WORK_DIR}/kavelo-pro_2.0.0_*.deb)
if(NOT deb)
  message(FATAL_ERROR "no package was written:\n${out}")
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
       "libwebkit2gtk-4.1-0" "libgtk-3-0" "libsqlite3-0" "libsodium23" "libcurl4" "xdg-utils")

execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
expect("${contents}" "dpkg-deb --contents"
       "./usr/bin/kavelo-pro -> ../lib/kavelo-pro/kavelo-pro"
       "./usr/lib/kavelo-pro/kavelo-pro"
       "./usr/lib/kavelo-pro/resources/aleppo-demo.json"
       "./usr/lib/kavelo-pro/resources/help/index.html"
       "./usr/share/applications/com.tarnwick.kavelo-pro.desktop"
       "./usr/share/icons/hicolor/32x32/apps/kavelo-pro.png"
       "./usr/share/icons/hicolor/128x128/apps/kavelo-pro.png"
       "./usr/share/icons/hicolor/256x256/apps/kavelo-pro.png")
string(REGEX MATCH "-rwxr-xr-x [^\n]* \\./usr/lib/kavelo-pro/kavelo-pro\n" executable "${contents}")
if(NOT executable)
  message(FATAL_ERROR "the program is not installed executable:\n${contents}")
endif()

execute_process(COMMAND dpkg-deb -x ${deb} ${WORK_DIR}/root COMMAND_ERROR_IS_FATAL ANY)
file(READ ${WORK_DIR}/root/usr/share/applications/com.tarnwick.kavelo-pro.desktop entry)
expect("${entry}" "the desktop entry" "Name=Kavelo Pro" "Name[ar]=كافيلو برو" "Exec=kavelo-pro" "Icon=kavelo-pro"
       "Categories=Office;Finance;")
file(REMOVE_RECURSE ${WORK_DIR})
