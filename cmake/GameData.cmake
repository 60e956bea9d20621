# The copy of data/ beside the executables in ${TURBINE_GAME_DIR}: one target,
# turbine_data, that every executable playing from the build tree depends on.
# Each subfolder is copied afresh when any of its files changes (a file removed
# from data/ goes from the copy too), or when the copy is gone; a file added runs
# CMake again.

set(data_stamps "")
foreach(sub ${TURBINE_DATA_SUBFOLDERS})
  # Build folders made before the copy held links into the source tree: a copy
  # into one of those would write into data/.
  if(IS_SYMLINK ${TURBINE_GAME_DIR}/${sub})
    file(REMOVE ${TURBINE_GAME_DIR}/${sub})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${TURBINE_DATA_DIR}/${sub}/*)
  # The stamp lies in the copy, so a copy removed by hand is made again.
  set(stamp ${TURBINE_GAME_DIR}/${sub}/.copied)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TURBINE_GAME_DIR}/${sub}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TURBINE_DATA_DIR}/${sub} ${TURBINE_GAME_DIR}/${sub}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files}
    COMMENT "Copying data/${sub} beside the game"
    VERBATIM)
  list(APPEND data_stamps ${stamp})
endforeach()
add_custom_target(turbine_data ALL DEPENDS ${data_stamps})
