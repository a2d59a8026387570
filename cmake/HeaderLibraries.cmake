# nlohmann-json3-dev and libcli11-dev: header-only libraries from Debian's packages.
# The native build finds them in the system's include folder. The Windows cross build
# must not search the build machine's /usr/include (its C library headers would shadow
# mingw-w64's), so it gets a folder of its own in the build tree that holds links to the
# two libraries' folders and nothing else.
add_library(quorlane_header_libraries INTERFACE)

set(QUORLANE_HEADER_LIBRARY_ROOT /usr/include CACHE PATH "Where nlohmann/ and CLI/ of Debian's packages lie")

if(CMAKE_CROSSCOMPILING)
    foreach(header nlohmann/json.hpp CLI/CLI.hpp)
        if(NOT EXISTS ${QUORLANE_HEADER_LIBRARY_ROOT}/${header})
            message(FATAL_ERROR "${header} is missing: install nlohmann-json3-dev and libcli11-dev (scripts/packages.txt)")
        endif()
    endforeach()
    set(links ${CMAKE_BINARY_DIR}/header-libraries)
    file(MAKE_DIRECTORY ${links})
    foreach(folder nlohmann CLI)
        if(NOT EXISTS ${links}/${folder})
            file(CREATE_LINK ${QUORLANE_HEADER_LIBRARY_ROOT}/${folder} ${links}/${folder} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(quorlane_header_libraries SYSTEM INTERFACE ${links})
else()
    # A native build finds them wherever the system keeps them (a Windows machine: give
    # their folder as QUORLANE_HEADER_LIBRARY_ROOT or in CMAKE_PREFIX_PATH).
    find_path(QUORLANE_JSON_INCLUDE nlohmann/json.hpp HINTS ${QUORLANE_HEADER_LIBRARY_ROOT})
    find_path(QUORLANE_CLI11_INCLUDE CLI/CLI.hpp HINTS ${QUORLANE_HEADER_LIBRARY_ROOT})
    if(NOT QUORLANE_JSON_INCLUDE OR NOT QUORLANE_CLI11_INCLUDE)
        message(FATAL_ERROR "nlohmann/json.hpp or CLI/CLI.hpp is missing: install nlohmann-json3-dev and libcli11-dev "
                            "(scripts/packages.txt), or give their folder as -DQUORLANE_HEADER_LIBRARY_ROOT=...")
    endif()
    # The compiler's own folder is searched anyway, and naming it again would change the
    # order in which the standard library finds its headers.
    foreach(folder IN ITEMS ${QUORLANE_JSON_INCLUDE} ${QUORLANE_CLI11_INCLUDE})
        if(NOT folder STREQUAL "/usr/include")
            target_include_directories(quorlane_header_libraries SYSTEM INTERFACE ${folder})
        endif()
    endforeach()
endif()
