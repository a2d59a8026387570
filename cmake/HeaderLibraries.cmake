# nlohmann-json3-dev and libcli11-dev: header-only libraries from Debian's packages.
# The native build finds them in the system's include folder. The Windows cross build
# must not search the build machine's /usr/include (its C library headers would shadow
# mingw-w64's), so it gets a folder of its own in the build tree that holds links to the
# two libraries' folders and nothing else.
add_library(quorlane_header_libraries INTERFACE)

set(QUORLANE_HEADER_LIBRARY_ROOT /usr/include CACHE PATH "Where nlohmann/ and CLI/ of Debian's packages lie")
foreach(header nlohmann/json.hpp CLI/CLI.hpp)
    if(NOT EXISTS ${QUORLANE_HEADER_LIBRARY_ROOT}/${header})
        message(FATAL_ERROR "${header} is missing: install nlohmann-json3-dev and libcli11-dev (scripts/packages.txt)")
    endif()
endforeach()

if(CMAKE_CROSSCOMPILING)
    set(links ${CMAKE_BINARY_DIR}/header-libraries)
    file(MAKE_DIRECTORY ${links})
    foreach(folder nlohmann CLI)
        if(NOT EXISTS ${links}/${folder})
            file(CREATE_LINK ${QUORLANE_HEADER_LIBRARY_ROOT}/${folder} ${links}/${folder} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(quorlane_header_libraries SYSTEM INTERFACE ${links})
elseif(NOT QUORLANE_HEADER_LIBRARY_ROOT STREQUAL "/usr/include")
    target_include_directories(quorlane_header_libraries SYSTEM INTERFACE ${QUORLANE_HEADER_LIBRARY_ROOT})
endif()
