# Generates the Images unit (byte arrays of the files in resources/) into the build folder.
# The small host tool tools/embed writes it; it reruns only when a resource changes.
add_executable(vemplor_embed "${PROJECT_SOURCE_DIR}/tools/embed/EmbedResources.cpp")
target_compile_features(vemplor_embed PRIVATE cxx_std_17)

file(GLOB VEMPLOR_RESOURCE_FILES CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/resources/*.wav" "${PROJECT_SOURCE_DIR}/resources/*.png")
list(SORT VEMPLOR_RESOURCE_FILES)
set(VEMPLOR_IMAGES_DIR "${CMAKE_BINARY_DIR}/generated")

add_custom_command(
    OUTPUT "${VEMPLOR_IMAGES_DIR}/Images.cpp" "${VEMPLOR_IMAGES_DIR}/Images.h"
    COMMAND vemplor_embed "${VEMPLOR_IMAGES_DIR}" ${VEMPLOR_RESOURCE_FILES}
    DEPENDS vemplor_embed ${VEMPLOR_RESOURCE_FILES}
    COMMENT "Embedding ${PROJECT_SOURCE_DIR}/resources"
    VERBATIM)
