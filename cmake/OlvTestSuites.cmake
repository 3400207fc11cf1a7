# Registers a GoogleTest executable with CTest, one entry per test suite.
#
# Every test process starts JUCE's GUI (an X connection, the font scan), which
# costs more than most test cases, so a process runs a whole suite. CTest still
# runs suites in parallel, and a failure names its case in the output. The list
# is read when CTest starts (as gtest_discover_tests' PRE_TEST mode does), so a
# build never runs a test binary.
#
# OLV_TEST_UNIT=case registers one entry per case instead (the ThreadSanitizer
# tree runs the cases that start threads, one by one).
#
# STARTS_THREADS names the cases that start a thread of ours (the test's own, or
# one a class under test starts): a case whose full name "Suite.Case" contains
# one of the names gets the label "threads", and so does a suite entry holding
# one; `make test-tsan` runs that label. A name that no case of the executable
# contains becomes a failing entry, so that a renamed suite cannot drop out of
# the selection unseen.
set(OLV_TEST_UNIT "suite" CACHE STRING "What one CTest entry runs: a whole test suite (suite) or one case (case)")
set_property(CACHE OLV_TEST_UNIT PROPERTY STRINGS suite case)

set(OLV_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/OlvTestSuitesAtCTest.cmake")
# Suites that drive the X pointer and JUCE's real menus or tooltips, use the
# clipboard, or count the X events waiting on their connection run on a display
# of their own:
# the pointer, the focus, the clipboard and the events other clients' windows
# cause belong to the whole X server.
set(OLV_OWN_DISPLAY_SUITES "RealMenu|Clipboard|X11InputDrain|Tooltip")
get_filename_component(OLV_OWN_DISPLAY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/../tests/support/run-on-own-display.sh"
                       ABSOLUTE)

set(OLV_THREADS_LABEL "threads")

function(olv_register_gtest target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "STARTS_THREADS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()

    # Case by case, but for the suites that need a display of their own, which
    # stay whole suites below.
    set(only_suites "")
    if(OLV_TEST_UNIT STREQUAL "case")
        # A case that skips itself ends with the test main's code for it.
        string(REPLACE "|" "*:*" own_display_patterns "*${OLV_OWN_DISPLAY_SUITES}*")
        if(ARG_STARTS_THREADS)
            list(TRANSFORM ARG_STARTS_THREADS PREPEND "*" OUTPUT_VARIABLE thread_patterns)
            list(TRANSFORM thread_patterns APPEND "*")
            list(JOIN thread_patterns ":" thread_patterns)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                                 TEST_FILTER "${thread_patterns}-${own_display_patterns}"
                                 PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77 LABELS ${OLV_THREADS_LABEL})
            set(other_filter "-${thread_patterns}:${own_display_patterns}")
        else()
            set(other_filter "-${own_display_patterns}")
        endif()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             TEST_FILTER "${other_filter}" PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                             SKIP_RETURN_CODE 77)
        set(only_suites "${OLV_OWN_DISPLAY_SUITES}")
    endif()

    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(OLV_GTEST_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(OLV_GTEST_TARGET \"${target}\")
set(OLV_GTEST_TIMEOUT ${ARG_TIMEOUT})
set(OLV_GTEST_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(OLV_OWN_DISPLAY_SCRIPT \"${OLV_OWN_DISPLAY_SCRIPT}\")
set(OLV_OWN_DISPLAY_SUITES \"${OLV_OWN_DISPLAY_SUITES}\")
set(OLV_GTEST_ONLY_SUITES \"${only_suites}\")
set(OLV_GTEST_STARTS_THREADS \"${ARG_STARTS_THREADS}\")
set(OLV_THREADS_LABEL \"${OLV_THREADS_LABEL}\")
include(\"${OLV_TEST_SUITES_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
