# Strict warnings as errors, for our own sources only (never for JUCE's module sources).
set(VEMPLOR_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wconversion
    -Wsign-conversion -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2)
# Errors with the compiler that CI gates on; other compilers (the clang fuzz build) only warn.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND VEMPLOR_WARNINGS -Werror)
endif()

function(vemplor_strict_warnings target)
    get_target_property(sources ${target} SOURCES)
    foreach(src IN LISTS sources)
        if(src MATCHES "^${PROJECT_SOURCE_DIR}/(source|tests|benchmarks|tools)/" OR
           (NOT IS_ABSOLUTE "${src}" AND NOT src MATCHES "juce_"))
            set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${VEMPLOR_WARNINGS})
        endif()
    endforeach()
endfunction()
