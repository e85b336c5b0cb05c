# Writes the build signature that the game reads as its version: gitVersion.txt holds
# "VERSION.COMMITS", fullGitVersion.txt "VERSION.HASH.COMMITS" (the last part is always the
# commit count). Without a git checkout the count is 0. Run as
#   cmake -DSOURCE=<repo> -DOUT=<content folder> -DVERSION=<x.y.z> -P write_version.cmake
set(commits 0)
set(hash unknown)
find_program(git_program git)
if(git_program)
  execute_process(COMMAND ${git_program} -C ${SOURCE} rev-list --count HEAD
                  OUTPUT_VARIABLE found_commits OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND found_commits)
    set(commits ${found_commits})
  endif()
  execute_process(COMMAND ${git_program} -C ${SOURCE} rev-parse --short HEAD
                  OUTPUT_VARIABLE found_hash OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND found_hash)
    set(hash ${found_hash})
  endif()
endif()
# Written only when changed, so that nothing rebuilds for an unchanged signature.
foreach(pair "gitVersion|${VERSION}.${commits}" "fullGitVersion|${VERSION}.${hash}.${commits}")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  set(file ${OUT}/${name}.txt)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endforeach()
