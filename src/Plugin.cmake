# The plug-in core (static, linked by the bundle and by the tests) and the VST3 bundle.
# Included by src/CMakeLists.txt.

find_package(Boost REQUIRED COMPONENTS filesystem system)
find_package(nlohmann_json REQUIRED)

# The state record, the settings file and the host-state payload.
add_library(lumenfold_state STATIC
    "${CMAKE_CURRENT_LIST_DIR}/State.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/StatePayload.cpp")
target_include_directories(lumenfold_state PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(lumenfold_state PUBLIC nlohmann_json::nlohmann_json Boost::filesystem Boost::system)
lumenfold_warnings(lumenfold_state)
add_library(lumenfold::state ALIAS lumenfold_state)

# The plug-in class and its actions; needs the DSP model, the display feeds and the framework.
if(NOT (TARGET lumenfold_model AND TARGET platform_iplug AND TARGET qm_dsp
        AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/Lumenfold.cpp"
        AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/Entry.cpp"))
    message(STATUS "Lumenfold: plug-in core skipped (limiter model or framework layer missing)")
    return()
endif()

add_library(lumenfold_core STATIC
    "${CMAKE_CURRENT_LIST_DIR}/Action.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/EditorActions.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/Lumenfold.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LumenfoldEditor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/LumenfoldLayout.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/Themes.cpp")
target_include_directories(lumenfold_core PUBLIC "${PROJECT_SOURCE_DIR}")
# The display feeds are header-only; only their include paths are needed.
find_path(LUMENFOLD_CONCURRENTQUEUE_DIR concurrentqueue/concurrentqueue.h REQUIRED)
target_include_directories(lumenfold_core PUBLIC "${LUMENFOLD_CONCURRENTQUEUE_DIR}")
target_link_libraries(lumenfold_core PUBLIC
    lumenfold_state lumenfold::model qm::dsp qm::control qm::design platform::igraphics
    platform::iplug Boost::boost)
lumenfold_warnings(lumenfold_core)
add_library(lumenfold::core ALIAS lumenfold_core)

# Module entry and class factory: an object library, so that its exports are always linked
# (a static library would drop them, nothing inside the bundle refers to them).
add_library(lumenfold_entry OBJECT "${CMAKE_CURRENT_LIST_DIR}/Entry.cpp")
target_link_libraries(lumenfold_entry PUBLIC lumenfold_core)
lumenfold_warnings(lumenfold_entry)
# GCC 12 flags the bounded copies of the VST3 info records' fixed-size strings.
target_compile_options(lumenfold_entry PRIVATE -Wno-stringop-truncation)

# The bundle: Lumenfold.vst3/Contents/x86_64-linux/Lumenfold.so.
set(LUMENFOLD_BUNDLE_DIR "${CMAKE_BINARY_DIR}/Lumenfold.vst3" CACHE INTERNAL "VST3 bundle folder")
set(LUMENFOLD_BUNDLE_RESOURCES_DIR "${LUMENFOLD_BUNDLE_DIR}/Contents/Resources"
    CACHE INTERNAL "Bundle resources folder (fonts, logo)")
add_library(Lumenfold MODULE $<TARGET_OBJECTS:lumenfold_entry>)
target_link_libraries(Lumenfold PRIVATE lumenfold_core)
set_target_properties(Lumenfold PROPERTIES
    OUTPUT_NAME Lumenfold
    PREFIX ""
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${LUMENFOLD_BUNDLE_DIR}/Contents/x86_64-linux"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
# Export the module entry points only: template instances and type information of the static
# layers stay inside the bundle.
set(LUMENFOLD_EXPORTS_MAP "${CMAKE_CURRENT_BINARY_DIR}/Lumenfold.map")
file(WRITE "${LUMENFOLD_EXPORTS_MAP}" "{\n  global:\n    GetPluginFactory;\n    ModuleEntry;\n    ModuleExit;\n    bundleEntry;\n    bundleExit;\n  local:\n    *;\n};\n")
# nodelete: Cairo keeps the editor's font faces in its process-wide caches after the editor
# closes and calls their release hooks (code of this module) later; a host that unloads the
# module must not leave those hooks pointing at unmapped code.
target_link_options(Lumenfold PRIVATE -Wl,--no-undefined "-Wl,--version-script=${LUMENFOLD_EXPORTS_MAP}"
    -Wl,-z,nodelete)
set_property(TARGET Lumenfold APPEND PROPERTY LINK_DEPENDS "${LUMENFOLD_EXPORTS_MAP}")
lumenfold_warnings(Lumenfold)

# The editor's fonts and logo, copied into the bundle's Contents/Resources.
add_custom_target(lumenfold_bundle_resources
    COMMAND ${CMAKE_COMMAND} -E make_directory "${LUMENFOLD_BUNDLE_RESOURCES_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LUMENFOLD_RESOURCE_FILES}
            "${LUMENFOLD_BUNDLE_RESOURCES_DIR}"
    COMMENT "Copying fonts and logo into the bundle"
    VERBATIM)
add_dependencies(lumenfold_bundle_resources lumenfold_resources)
add_dependencies(Lumenfold lumenfold_bundle_resources)

# Copies the built bundle to the user's VST3 folder.
add_custom_target(install-vst3
    COMMAND ${CMAKE_COMMAND} -E make_directory "$ENV{HOME}/.vst3"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${LUMENFOLD_BUNDLE_DIR}"
            "$ENV{HOME}/.vst3/Lumenfold.vst3"
    DEPENDS Lumenfold
    COMMENT "Installing Lumenfold.vst3 to $ENV{HOME}/.vst3")
install(DIRECTORY "${LUMENFOLD_BUNDLE_DIR}" DESTINATION "$ENV{HOME}/.vst3" USE_SOURCE_PERMISSIONS)
