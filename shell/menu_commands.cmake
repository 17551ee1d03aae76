# The menu commands and the menu state, added to the shell library.
target_sources(korvane_shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/menu_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menu_commands.cpp)
