# Builds the Debian package into a scratch folder and unpacks it into
# <folder>/root, for the tests that read it.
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
execute_process(COMMAND dpkg-deb -x ${deb} ${WORK_DIR}/root COMMAND_ERROR_IS_FATAL ANY)
