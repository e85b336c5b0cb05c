# Rules that make build/<preset>/content from content/. The outside programs must be there; a
# missing one stops the configuration with the package that brings it.
function(tw_require_program variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "The content build needs '${program}' (Debian package ${package}). "
                        "Install it with tools/install_packages.")
  endif()
endfunction()

function(tw_require_file variable name package)
  find_file(${variable} ${name} PATHS ${ARGN} NO_DEFAULT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR "The content build needs '${name}' (Debian package ${package}). "
                        "Install it with tools/install_packages.")
  endif()
endfunction()

tw_require_program(TW_ABC2MIDI abc2midi abcmidi)
tw_require_program(TW_FLUIDSYNTH fluidsynth fluidsynth)
tw_require_program(TW_SOX sox sox)
tw_require_file(TW_SOUNDFONT TimGM6mb.sf2 timgm6mb-soundfont /usr/share/sounds/sf2)
tw_require_file(TW_FONT_TITLE Dosis-ExtraBold.otf fonts-dosis /usr/share/fonts/opentype/dosis)
tw_require_file(TW_FONT_BODY Dosis-SemiBold.otf fonts-dosis /usr/share/fonts/opentype/dosis)

set(content_source ${PROJECT_SOURCE_DIR}/content)
set(content_out ${CMAKE_BINARY_DIR}/content)
set(content_work ${CMAKE_CURRENT_BINARY_DIR}/work)
set(content_outputs "")
# Under the sanitizers the tool would report the caches that fontconfig and GLib keep till exit.
set(content_leaks LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/leaks.supp:print_suppressions=0)
set(content_tool ${CMAKE_COMMAND} -E env ${content_leaks} $<TARGET_FILE:content_build>)

# Atlases: every folder of content/art but the clip files is one atlas of that name.
file(GLOB art_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${content_source}/art/*)
file(GLOB clip_files CONFIGURE_DEPENDS ${content_source}/art/clips/*.json)
set(team_colors ${content_source}/art/team_colors.json)
set(atlas_stamps "")
foreach(folder IN LISTS art_folders)
  get_filename_component(atlas ${folder} NAME)
  if(NOT IS_DIRECTORY ${folder} OR atlas STREQUAL "clips")
    continue()
  endif()
  file(GLOB_RECURSE atlas_sources CONFIGURE_DEPENDS ${folder}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/stamps/atlas_${atlas}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${content_tool} atlas --name ${atlas} --source ${folder} --out ${content_out}
            --colors ${team_colors} --clips ${content_source}/art/clips
            --preview ${content_out}/preview --stamp ${stamp}
    DEPENDS content_build ${atlas_sources} ${clip_files} ${team_colors}
    COMMENT "Content: atlas ${atlas}"
    VERBATIM)
  list(APPEND atlas_stamps ${stamp})
endforeach()
add_custom_command(
  OUTPUT ${content_out}/atlases/index.json
  COMMAND ${content_tool} index --out ${content_out}
  DEPENDS content_build ${atlas_stamps}
  COMMENT "Content: sprite index"
  VERBATIM)
list(APPEND content_outputs ${atlas_stamps} ${content_out}/atlases/index.json)

# Sounds: content/sound/effects/ID.abc|ID.sox -> sounds/ID.ogg, content/sound/music/ID.abc ->
# music/ID.ogg.
foreach(kind effects music)
  file(GLOB recipes CONFIGURE_DEPENDS ${content_source}/sound/${kind}/*.abc
                                      ${content_source}/sound/${kind}/*.sox)
  if(kind STREQUAL "music")
    set(folder music)
    set(flags --music)
  else()
    set(folder sounds)
    set(flags "")
  endif()
  foreach(recipe IN LISTS recipes)
    get_filename_component(id ${recipe} NAME_WE)
    set(output ${content_out}/${folder}/${id}.ogg)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${content_tool} sound --source ${recipe} --out ${output} ${flags}
              --work ${content_work}/${folder}_${id} --abc2midi ${TW_ABC2MIDI}
              --fluidsynth ${TW_FLUIDSYNTH} --sox ${TW_SOX} --soundfont ${TW_SOUNDFONT}
      DEPENDS content_build ${recipe}
      COMMENT "Content: ${folder}/${id}"
      VERBATIM)
    list(APPEND content_outputs ${output})
  endforeach()
endforeach()

# The pictures of the in-app messages, which the local backend serves for download:
# content/inapp_pictures/NAME.svg -> inapp_pictures/NAME.png.
file(GLOB inapp_pictures CONFIGURE_DEPENDS ${content_source}/inapp_pictures/*.svg)
foreach(picture IN LISTS inapp_pictures)
  get_filename_component(id ${picture} NAME_WE)
  set(output ${content_out}/inapp_pictures/${id}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${content_tool} picture --source ${picture} --out ${output}
    DEPENDS content_build ${picture}
    COMMENT "Content: inapp_pictures/${id}"
    VERBATIM)
  list(APPEND content_outputs ${output})
endforeach()

# Files that the game reads as they are.
function(tw_copy_content source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(content_outputs ${content_outputs} ${output} PARENT_SCOPE)
endfunction()

tw_copy_content(${TW_FONT_TITLE} ${content_out}/fonts/Dosis-ExtraBold.otf)
tw_copy_content(${TW_FONT_BODY} ${content_out}/fonts/Dosis-SemiBold.otf)
# The loss table that eases a level after repeated losses.
tw_copy_content(${content_source}/DifficultySystemData.json ${content_out}/DifficultySystemData.json)
# The level texts are compiled and checked by tools/level_build, not copied.
foreach(folder text economy Audio SpriteResolvers User)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${content_source}/${folder}/*)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${content_source} ${file})
    tw_copy_content(${file} ${content_out}/${relative})
  endforeach()
endforeach()

add_custom_target(tarnwick_content ALL DEPENDS ${content_outputs})

# The build signature, written at every build (the commit count moves without any source).
add_custom_target(tarnwick_version ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${content_out}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/write_version.cmake
  BYPRODUCTS ${content_out}/gitVersion.txt ${content_out}/fullGitVersion.txt
  COMMENT "Content: build signature"
  VERBATIM)
add_dependencies(tarnwick_content tarnwick_version)

# The built tree must hold together: every sprite a rig names is in an atlas, every frame lies
# inside its page, and the sounds the game plays are there.
add_test(NAME content_tree COMMAND ${content_tool} check --out ${content_out})
