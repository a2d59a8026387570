# The executable's Windows resources as an object library: the editor links it, and so
# does the Windows test program that reads them back. Included from the top level only
# when building for Windows; Qt's resources (the same icons for the other platforms)
# are resources/CMakeLists.txt's.
add_library(quorlane_windows_resources OBJECT ${CMAKE_CURRENT_LIST_DIR}/quorlane.rc)
# The resource compiler looks for the icons and the manifest beside the script.
target_include_directories(quorlane_windows_resources PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/quorlane.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/icons/QRN.ico;${CMAKE_CURRENT_LIST_DIR}/icons/APP.ico;${CMAKE_CURRENT_LIST_DIR}/quorlane.manifest"
)
if(MSVC)
    # MSVC's linker writes the manifest resource itself and would clash with one from
    # the script; give it the file instead (CMake merges .manifest sources).
    target_compile_definitions(quorlane_windows_resources PRIVATE QUORLANE_LINKER_MANIFEST)
    target_sources(quorlane_windows_resources INTERFACE ${CMAKE_CURRENT_LIST_DIR}/quorlane.manifest)
endif()
