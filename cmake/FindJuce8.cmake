# Makes the juce:: module targets and juce_add_plugin available.
# Order of preference: a JUCE checkout in JUCE_DIR (built as JUCE builds itself), an installed JUCE 8
# package that CMake finds, then the Debian 13 JUCE source packages unpacked by scripts/setup.sh.

set(JUCE_DIR "" CACHE PATH "A JUCE 8 checkout to build against instead of the unpacked packages")

set(vemplor_juce_modules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
    juce_audio_utils juce_audio_plugin_client)

if(JUCE_DIR AND EXISTS "${JUCE_DIR}/CMakeLists.txt")
    add_subdirectory("${JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
    set(JUCE_MODULES_DIR "${JUCE_DIR}/modules")
    return()
endif()

set(vemplor_unpacked_juce "${PROJECT_SOURCE_DIR}/third_party/juce")
if(NOT EXISTS "${vemplor_unpacked_juce}/usr/share/juce/modules/juce_core")
    find_package(JUCE 8 CONFIG QUIET)
    if(JUCE_FOUND)
        return()
    endif()
    message(FATAL_ERROR "JUCE 8 not found: run scripts/setup.sh, or pass -DJUCE_DIR=<checkout>")
endif()

file(GLOB vemplor_juce_cmake_dirs LIST_DIRECTORIES true
     "${vemplor_unpacked_juce}/usr/lib/*/cmake/JUCE-8*")
list(GET vemplor_juce_cmake_dirs 0 vemplor_juce_cmake_dir)
set(JUCE_MODULES_DIR "${vemplor_unpacked_juce}/usr/share/juce/modules" CACHE INTERNAL "")
list(APPEND CMAKE_MODULE_PATH "${vemplor_juce_cmake_dir}")

include(JUCEModuleSupport)
include(JUCEUtils)

# The packaged juceaide wants a newer glibc. A Linux standalone that uses neither juce_add_binary_data
# nor juce_generate_juce_header never runs it, but juce_add_plugin needs the target to exist.
add_executable(juce::juceaide IMPORTED GLOBAL)
set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${vemplor_juce_cmake_dir}/juceaide-unused")

foreach(module IN LISTS vemplor_juce_modules)
    juce_add_module("${JUCE_MODULES_DIR}/${module}" ALIAS_NAMESPACE juce)
endforeach()

# Debian's JUCE decodes FLAC and Ogg with the system libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEMPLOR_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
target_link_libraries(juce_audio_formats INTERFACE PkgConfig::VEMPLOR_CODECS)
