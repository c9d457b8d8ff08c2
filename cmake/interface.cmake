# The interface build: npm ci when the packages are missing, then the Vite
# build into the build folder, then the packer turns it into a C++ table.

set(UI_DIR ${CMAKE_SOURCE_DIR}/ui)

if(NOT EXISTS ${UI_DIR}/node_modules)
  message(STATUS "Installing the interface's packages (npm ci)")
  execute_process(COMMAND ${NPM} ci WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE npm_rc)
  if(NOT npm_rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ui/")
  endif()
endif()

file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS ${UI_DIR}/src/*)
set(UI_INPUTS ${UI_SOURCES} ${UI_DIR}/index.html ${UI_DIR}/package.json ${UI_DIR}/package-lock.json
    ${UI_DIR}/vite.config.ts ${UI_DIR}/tsconfig.json ${CMAKE_SOURCE_DIR}/config/pin.json
    ${KAVELO_MAKER_CONFIG})

add_custom_command(
  OUTPUT ${UI_DIST}/index.html
  COMMAND ${CMAKE_COMMAND} -E env KAVELO_MAKER_CONFIG=${KAVELO_MAKER_CONFIG}
          ${NPM} run --silent build -- --outDir ${UI_DIST} --emptyOutDir
  WORKING_DIRECTORY ${UI_DIR}
  DEPENDS ${UI_INPUTS}
  COMMENT "Building the interface"
  VERBATIM)
