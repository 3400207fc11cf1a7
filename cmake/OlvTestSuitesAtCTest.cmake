# Run by CTest when it starts (see OlvTestSuites.cmake): lists the executable's
# cases and adds one test per suite. Suite names keep their instantiation prefix
# ("Tables/ValueConverters"), which is also what --gtest_filter takes.
if(NOT EXISTS "${OLV_GTEST_EXECUTABLE}")
    add_test("${OLV_GTEST_TARGET}_NOT_BUILT" "${OLV_GTEST_EXECUTABLE}")
    return()
endif()

execute_process(COMMAND "${OLV_GTEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${OLV_GTEST_WORKING_DIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listing_result
                TIMEOUT 60)
if(NOT listing_result EQUAL 0)
    # A test that fails and shows why, rather than a silently shorter run.
    add_test("${OLV_GTEST_TARGET}_LISTING_FAILED" "${OLV_GTEST_EXECUTABLE}" --gtest_list_tests)
    return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
# First the suites, and which of them hold a case that starts threads.
set(suites "")
set(thread_suites "")
set(unmatched_thread_names "${OLV_GTEST_STARTS_THREADS}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with "." (typed suites add
    # "  # TypeParam = ..."); case lines are indented (parameterised ones add
    # "  # GetParam() = ...").
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
    elseif(line MATCHES "^  ([^ ]+)" AND suite)
        set(full_name "${suite}.${CMAKE_MATCH_1}")
        foreach(thread_name IN LISTS OLV_GTEST_STARTS_THREADS)
            string(FIND "${full_name}" "${thread_name}" at)
            if(NOT at EQUAL -1)
                list(APPEND thread_suites "${suite}")
                list(REMOVE_ITEM unmatched_thread_names "${thread_name}")
            endif()
        endforeach()
    endif()
endforeach()
# A name of the list that no case holds any more fails, rather than leaving its
# suite out of the ThreadSanitizer run unseen.
foreach(thread_name IN LISTS unmatched_thread_names)
    add_test("${OLV_GTEST_TARGET}_STARTS_THREADS_${thread_name}_MATCHES_NO_CASE" sh -c
             "echo 'No case of ${OLV_GTEST_TARGET} holds \"${thread_name}\", named in its STARTS_THREADS.'; exit 1")
    set_tests_properties("${OLV_GTEST_TARGET}_STARTS_THREADS_${thread_name}_MATCHES_NO_CASE" PROPERTIES
                         LABELS "${OLV_GTEST_TARGET};${OLV_THREADS_LABEL}")
endforeach()

foreach(suite IN LISTS suites)
    if(suite MATCHES "^DISABLED_")
        continue()
    endif()
    if(OLV_GTEST_ONLY_SUITES AND NOT suite MATCHES "${OLV_GTEST_ONLY_SUITES}")
        continue()
    endif()
    # Every include shares this scope: a suite name another executable
    # took already gets its executable's name in front.
    set(name "${suite}")
    list(FIND OLV_GTEST_SUITES_SEEN "${name}" seen)
    if(NOT seen EQUAL -1)
        set(name "${OLV_GTEST_TARGET}.${suite}")
    endif()
    list(APPEND OLV_GTEST_SUITES_SEEN "${name}")
    if(suite MATCHES "${OLV_OWN_DISPLAY_SUITES}")
        add_test("${name}" "${OLV_OWN_DISPLAY_SCRIPT}" "${OLV_GTEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
    else()
        add_test("${name}" "${OLV_GTEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
    endif()
    # A whole suite starts threads when one of its cases does; where the cases
    # are registered one by one (all but these suites), the suite's own name
    # decides, as a case's full name does for each case.
    set(labels "${OLV_GTEST_TARGET}")
    set(starts_threads FALSE)
    if(OLV_GTEST_ONLY_SUITES)
        foreach(thread_name IN LISTS OLV_GTEST_STARTS_THREADS)
            string(FIND "${suite}" "${thread_name}" at)
            if(NOT at EQUAL -1)
                set(starts_threads TRUE)
            endif()
        endforeach()
    else()
        # (CTest reads this file with no policies set: no IN_LIST.)
        list(FIND thread_suites "${suite}" at)
        if(NOT at EQUAL -1)
            set(starts_threads TRUE)
        endif()
    endif()
    if(starts_threads)
        list(APPEND labels "${OLV_THREADS_LABEL}")
    endif()
    set_tests_properties("${name}" PROPERTIES
        TIMEOUT ${OLV_GTEST_TIMEOUT}
        WORKING_DIRECTORY "${OLV_GTEST_WORKING_DIR}"
        LABELS "${labels}"
        # A suite whose cases all skip themselves is reported as not run
        # (the test main's exit code); a failing one is never taken for it.
        SKIP_RETURN_CODE 77)
    # Every test process shares one X server, and the keyboard focus on it:
    # a suite named for the desktop (real menus, which close in a process
    # that loses the focus; the focus itself) runs with no other beside it.
    if(suite MATCHES "OnTheDesktop$")
        set_tests_properties("${name}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
