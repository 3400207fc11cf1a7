# How our own units are compiled: in batches. Parsing JUCE's module headers is
# most of the cost of a unit of ours, so
# - CMake joins the sources of a target into unity batches of a few files each
#   (a failure still names the original file and line), and
# - the batches take a precompiled header of the JUCE modules: one for our
#   libraries, one for the test executables (with GoogleTest's headers), which
#   every other target of its kind reuses.
# Measured on this project: eight widget sources took 27 s one by one, 5.0 s
# as one batch and 3.2 s as one batch with the header. The header alone loses
# when eight compilers load it at once (GCC copies its 270 MB into each), which
# the batches make rare.
#
# GCC takes a precompiled header only when the flags that shape it agree (the
# same -fPIC, the same sanitizers); otherwise it parses the headers again.
# -Winvalid-pch turns that into a build error, so a flag that splits a target
# off shows at once. A source with flags of its own (COMPILE_OPTIONS) stays out
# of both.
#
# JUCE's own module units and the plug-in wrappers never take part: they order
# their includes and settings themselves.

set(OLV_PCH_JUCE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>)

option(OLV_PRECOMPILED_HEADERS "Precompile the JUCE module headers" ON)
option(OLV_UNITY_BUILD "Compile our sources in unity batches" ON)
set(OLV_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# The target whose header the others of its kind reuse: the first one named.
set(OLV_PCH_LIBRARY_OWNER "" CACHE INTERNAL "")
set(OLV_PCH_TEST_OWNER "" CACHE INTERNAL "")

function(olv_unity_batches target)
    if(OLV_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OLV_UNITY_BATCH_SIZE})
    endif()
endfunction()

# A library of ours (framework, kit, engines, editors, the player's library,
# the tests' support libraries).
function(olv_batched_library target)
    olv_unity_batches(${target})
    if(NOT OLV_PRECOMPILED_HEADERS)
        return()
    endif()
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    if(OLV_PCH_LIBRARY_OWNER)
        target_precompile_headers(${target} REUSE_FROM ${OLV_PCH_LIBRARY_OWNER})
    else()
        target_precompile_headers(${target} PRIVATE ${OLV_PCH_JUCE_HEADERS})
        set(OLV_PCH_LIBRARY_OWNER ${target} CACHE INTERNAL "")
    endif()
endfunction()

# A library whose flags shape the headers differently: its own header, and no
# batches (its vectorised loops are tuned unit by unit).
function(olv_precompiled_own_header target)
    if(OLV_PRECOMPILED_HEADERS)
        target_compile_options(${target} PRIVATE -Winvalid-pch)
        target_precompile_headers(${target} PRIVATE ${OLV_PCH_JUCE_HEADERS})
    endif()
endfunction()

# A test executable, or the object library of the tests' main. Test
# executables are compiled as position-independent code like that library
# (-fPIC rather than the executables' -fPIE), so that one header serves all.
function(olv_batched_test target)
    olv_unity_batches(${target})
    # GoogleTest's fixtures in a file's anonymous namespace are only flagged
    # because a batch includes the file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    if(NOT OLV_PRECOMPILED_HEADERS)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${target} PRIVATE -fPIC)
    endif()
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    if(OLV_PCH_TEST_OWNER)
        target_precompile_headers(${target} REUSE_FROM ${OLV_PCH_TEST_OWNER})
    else()
        target_precompile_headers(${target} PRIVATE ${OLV_PCH_JUCE_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
        set(OLV_PCH_TEST_OWNER ${target} CACHE INTERNAL "")
    endif()
endfunction()
