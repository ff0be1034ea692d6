# VEMPLOR_SANITIZERS: empty, "address,undefined" or "thread". Applies to everything, JUCE included,
# so that the instrumented code sees every allocation and every thread.
set(VEMPLOR_SANITIZERS "" CACHE STRING "Sanitizers to build with (address,undefined or thread)")
if(VEMPLOR_SANITIZERS)
    add_compile_options(-fsanitize=${VEMPLOR_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VEMPLOR_SANITIZERS})
    # GCC 12's object-size warnings misfire on instrumented standard-library code.
    add_compile_options(-Wno-error=stringop-overflow -Wno-error=maybe-uninitialized)
endif()
