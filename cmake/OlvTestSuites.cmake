# Registers a GoogleTest executable with CTest, one entry per test suite.
#
# Every test process starts JUCE's GUI (an X connection, the font scan), which
# costs more than most test cases, so a process runs a whole suite. CTest still
# runs suites in parallel, and a failure names its case in the output. The list
# is read when CTest starts (as gtest_discover_tests' PRE_TEST mode does), so a
# build never runs a test binary.
#
# OLV_TEST_UNIT=case registers one entry per case instead (the ThreadSanitizer
# tree selects cases by name).
set(OLV_TEST_UNIT "suite" CACHE STRING "What one CTest entry runs: a whole test suite (suite) or one case (case)")
set_property(CACHE OLV_TEST_UNIT PROPERTY STRINGS suite case)

set(OLV_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/OlvTestSuitesAtCTest.cmake")

function(olv_register_gtest target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()

    if(OLV_TEST_UNIT STREQUAL "case")
        # A case that skips itself ends with the test main's code for it.
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77)
        return()
    endif()

    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(OLV_GTEST_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(OLV_GTEST_TARGET \"${target}\")
set(OLV_GTEST_TIMEOUT ${ARG_TIMEOUT})
set(OLV_GTEST_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${OLV_TEST_SUITES_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
