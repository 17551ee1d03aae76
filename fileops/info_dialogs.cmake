# New folders and the information dialogs, added to the shell library.
target_sources(korvane_shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/info_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folder_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/disk_info.cpp)
