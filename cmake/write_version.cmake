# Writes the version header at every build: the project's version and, when the sources are a
# git checkout, their revision ("-dirty" when files differ from it). configure_file leaves the
# header untouched when its text is the same, so nothing recompiles then.
#   cmake -DSOURCE_DIR=... -DTEMPLATE=... -DOUTPUT=... -DDV_VERSION=... -P write_version.cmake
set(DV_REVISION "")
find_program(GIT_COMMAND git)
if(GIT_COMMAND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_COMMAND}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=7
    OUTPUT_VARIABLE revision
    RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  if(result EQUAL 0)
    set(DV_REVISION "${revision}")
  endif()
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
