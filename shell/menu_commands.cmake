# The menu commands and the menu state, added to the shell library.
target_sources(korvane_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/menu_state.cpp)
# The commands open and launch through the shell side of launching.
if(EXISTS ${CMAKE_SOURCE_DIR}/launch/launch.h)
    target_sources(korvane_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/menu_commands.cpp)
endif()
