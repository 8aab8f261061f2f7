# Writes OUT: the build's version for recordings (BuildVersion.h): the commit, and for a tree
# with changes a digest of them, so that two builds of different code never share a version.
# Run at every build; the file changes only when the version does.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty=-changed
                OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR version STREQUAL "")
  set(version "unknown")
elseif(version MATCHES "-changed$")
  execute_process(COMMAND git -C "${SOURCE_DIR}" diff HEAD OUTPUT_VARIABLE changes ERROR_QUIET)
  string(SHA1 digest "${changes}")
  string(SUBSTRING "${digest}" 0 10 digest)
  set(version "${version}-${digest}")
endif()
set(text "// Made by cmake/BuildVersion.cmake.\nnamespace game {\nconst char* BuildVersion() { return \"${version}\"; }\n}  // namespace game\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
