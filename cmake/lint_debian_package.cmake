# Runs lintian, appstreamcli and desktop-file-validate on the built package
# (build_debian_package.cmake); any error or warning fails. Where the tools
# are not installed the test is skipped, except under scripts/test, which
# installs them and sets KAVELO_REQUIRE_LINT_TOOLS.
# Run with -DWORK_DIR=<the scratch folder the package was built in>.

set(missing "")
foreach(tool IN ITEMS lintian appstreamcli desktop-file-validate)
  find_program(${tool}_program ${tool})
  if(NOT ${tool}_program)
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  if(DEFINED ENV{KAVELO_REQUIRE_LINT_TOOLS})
    message(FATAL_ERROR "not installed: ${missing}")
  endif()
  message(NOTICE "package lint skipped, not installed: ${missing}")
  return()
endif()

file(GLOB deb ${WORK_DIR}/kavelo-pro_2.0.0_*.deb)
set(root ${WORK_DIR}/root)
function(clean what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} complains:\n${out}")
  endif()
  message(STATUS "${what}:\n${out}")
endfunction()
clean(lintian ${lintian_program} --fail-on error,warning ${deb})
clean("appstreamcli validate" ${appstreamcli_program} validate --no-net
      ${root}/usr/share/metainfo/com.tarnwick.kavelo-pro.metainfo.xml)
# The tree: the metainfo with the desktop entry it launches and its icon.
clean("appstreamcli validate-tree" ${appstreamcli_program} validate-tree --no-net ${root})
clean(desktop-file-validate ${desktop-file-validate_program}
      ${root}/usr/share/applications/com.tarnwick.kavelo-pro.desktop)
