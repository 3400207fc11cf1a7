# JUCE modules are compiled once per configuration, into a static library that the
# products, the tests and the benchmarks link. The module targets are linked
# privately (so their sources land here and nowhere else); what a consumer needs to
# include the module headers is re-exported by hand.

set(OLV_JUCE_COMMON_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:DEBUG>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>)

function(olv_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})

    add_library(${name} STATIC)
    set(module_targets)
    set(module_definitions)
    foreach(module IN LISTS ARG_MODULES)
        list(APPEND module_targets juce::${module})
        list(APPEND module_definitions JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()

    target_link_libraries(${name} PRIVATE ${module_targets})
    target_link_libraries(${name} PUBLIC PkgConfig::JUCE_SYSLIBS)

    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    target_include_directories(${name} SYSTEM PUBLIC
        "${module_path}"
        "${module_path}/juce_audio_processors/format_types/VST3_SDK")
    target_compile_definitions(${name} PUBLIC
        ${OLV_JUCE_COMMON_DEFINITIONS}
        ${module_definitions}
        ${ARG_DEFINITIONS})
    target_compile_features(${name} PUBLIC cxx_std_17)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
