# Common flags of every target of the project.
add_library(tarnwick_flags INTERFACE)
# clang 19 flags libstdc++ 12's own std::stable_sort as deprecated (get_temporary_buffer); the
# rules need stable sorts, so that warning is off.
target_compile_options(tarnwick_flags INTERFACE -Wall -Wextra -Werror -ffp-contract=off
                                                 -Wno-missing-field-initializers
                                                 -Wno-deprecated-declarations)
target_compile_definitions(tarnwick_flags INTERFACE _GLIBCXX_ASSERTIONS
                                                    SPDLOG_FMT_EXTERNAL BOOST_ASIO_NO_DEPRECATED)
target_link_options(tarnwick_flags INTERFACE -fuse-ld=mold)
if(TARNWICK_SANITIZE)
  target_compile_options(tarnwick_flags INTERFACE -fsanitize=address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tarnwick_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TARNWICK_TSAN)
  target_compile_options(tarnwick_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarnwick_flags INTERFACE -fsanitize=thread)
endif()

# fmt 9's formatting engine, compiled here once: src/engine/pch.h declares its instantiation, so
# that a file that logs or formats does not compile and optimise its own copy. (libfmt's copy is
# out of reach: g++ and clang mangle its name differently.) Every target of the project links it,
# compiled with the same flags but without the precompiled header.
add_library(tarnwick_fmt_engine STATIC ${PROJECT_SOURCE_DIR}/cmake/fmt_format_engine.cpp)
target_compile_options(tarnwick_fmt_engine
                       PRIVATE $<TARGET_PROPERTY:tarnwick_flags,INTERFACE_COMPILE_OPTIONS>)
target_compile_definitions(tarnwick_fmt_engine
                           PRIVATE $<TARGET_PROPERTY:tarnwick_flags,INTERFACE_COMPILE_DEFINITIONS>)
target_link_libraries(tarnwick_fmt_engine PUBLIC fmt::fmt)
target_link_libraries(tarnwick_flags INTERFACE tarnwick_fmt_engine)

# The folders of src/ compiled file by file even where TARNWICK_UNITY batches the others: app/ and
# map/, whose stages, map controller and HUD are the costliest files of the game, so that a change
# to one of them recompiles that file alone; and quests/, whose five files are nearly all costly
# (quest kinds, controller, generator, popup), so that one batch of them took three times as long
# as its costliest file.
set(TARNWICK_FILE_BY_FILE map app quests)
# The fuzz targets compile sources of net/ and level/ into themselves and link those libraries for
# the rest: one batch of the library would bring a second copy of them, so those two stay file by
# file where the fuzz targets are built.
if(TARNWICK_FUZZ)
  list(APPEND TARNWICK_FILE_BY_FILE net level)
endif()

# tw_module(NAME [DEPS folder...] [LIBS library...] [EXCLUDE source...])
# One folder of src/ is one static library named tw_NAME. Its sources are found by glob, so that
# nobody edits a shared list to add a file. A file named main.cpp is a program, not part of it.
# DEPS names lower folders (see tools/check_folder_order). EXCLUDE names sources (relative to the
# folder) that a library of the folder's own already holds.
function(tw_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A folder's main.cpp belongs to an executable of its own, not to the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A folder whose first files have not arrived yet: its users can already name it.
    add_library(tw_${name} INTERFACE)
    set(scope INTERFACE)
  else()
    add_library(tw_${name} STATIC ${sources})
    set(scope PUBLIC)
    if(TARNWICK_UNITY AND NOT name IN_LIST TARNWICK_FILE_BY_FILE)
      set_target_properties(tw_${name} PROPERTIES UNITY_BUILD ON)
    endif()
    if(NOT name STREQUAL "engine")
      target_precompile_headers(tw_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/engine/pch.h)
    endif()
  endif()
  target_include_directories(tw_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tw_${name} ${scope} tarnwick_flags)
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(tw_${name} ${scope} tw_${dep})
  endforeach()
  target_link_libraries(tw_${name} ${scope} ${ARG_LIBS})
endfunction()

# The number of batches a test program's files are compiled in, where TARNWICK_UNITY batches,
# unless its folder names another (BATCHES): about one for every eight files it had when it was
# set, and never changed with the files' count, which would move every file.
set(TARNWICK_TEST_BATCHES 2)

# tw_tests(FOLDER) builds tests/FOLDER/*_test.cpp into one GoogleTest binary, FOLDER_tests.
# With BACKEND the tests run the real local backend as its own process on loopback
# (tests/net/backend_process.h). EXCLUDE names sources (relative to the folder) that a library of
# the folder's own already holds.
#
# Batched, a file's batch is picked by a digest of its path among BATCHES, never by its place
# among the others: adding a file leaves every other file in its batch, so it can never
# make the helpers of two files that are already there meet in one translation unit. The new
# file's own names can meet only those of its batch, which its own build shows at once.
function(tw_tests folder)
  cmake_parse_arguments(ARG "BACKEND" "BATCHES" "LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_BATCHES)
    set(ARG_BATCHES ${TARNWICK_TEST_BATCHES})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  if(TARNWICK_UNITY)
    set_target_properties(${folder}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${source})
      string(MD5 digest ${name})
      string(SUBSTRING ${digest} 0 6 head)
      math(EXPR batch "0x${head} % ${ARG_BATCHES}")
      set_property(SOURCE ${source} PROPERTY UNITY_GROUP "batch_${batch}")
    endforeach()
  endif()
  target_link_libraries(${folder}_tests PRIVATE tw_${folder} ${ARG_LIBS} GTest::gtest GTest::gmock
                                                GTest::gtest_main)
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_precompile_headers(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/engine/pch.h)
  add_test(NAME ${folder} COMMAND ${folder}_tests --gtest_brief=1
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  if(ARG_BACKEND)
    if(NOT folder STREQUAL "net")
      target_sources(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/net/backend_process.cpp)
    endif()
    add_dependencies(${folder}_tests tarnwick-backend)
    target_compile_definitions(${folder}_tests PRIVATE
                               TARNWICK_BACKEND_PROGRAM="$<TARGET_FILE:tarnwick-backend>")
  endif()
endfunction()
