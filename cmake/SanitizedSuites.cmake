# The unit tests that scripts/test runs once more against code compiled with a sanitizer (clang).
# Each tree builds only what its suites need: the core and the store always; the state objects
# and the pages (read as written, not compiled ahead) only once a listed suite includes them,
# which roughly doubles what the tree compiles.
#
# AddressSanitizer and UndefinedBehaviorSanitizer (./build-fuzz, beside the fuzzers): every suite
# of the rules and the store, the journal included (tst_drn_wizard_rules checks the pictures the
# QML module ships, so it needs that module).
set(CM_ASAN_SUITES
    tst_collection_csv tst_collection_score tst_completeness tst_drn tst_grade_map tst_variety_search
    tst_field_writes tst_firestore_codec tst_firestore_store tst_local_store tst_pending_journal)
# ThreadSanitizer (./build-tsan): the suites whose code under test runs on more than one thread
# without the pages: the store's answer decoder thread, and the journal (its
# crash test skips itself here: clang 14's ThreadSanitizer aborts a process with threads that
# starts a child). The offline copy (tst_offline) and the photo decoder (tst_image_cache) stay
# out: they need the state objects and pages built here too, which takes this tree from about
# 1.5 to about 6 minutes on two cores, past what the whole test command may take; and
# ThreadSanitizer reads Qt's own queued-call objects, made on one thread and run on another, as
# races there.
set(CM_TSAN_SUITES tst_firestore_store tst_pending_journal)

# Compiles the project's own libraries with `flags` (the core and the store with `core_flags`
# added) and builds each of `suites` against them as sanitized_<suite>, run by ctest with the
# label `label` and the environment `environment`. The target sanitized_tests builds them all.
function(cm_sanitized_suites label flags core_flags environment)
    set(suites ${ARGN})
    set(link_flags ${flags})
    list(FILTER link_flags INCLUDE REGEX "^-fsanitize=")
    foreach(lib cm_core cm_store)
        target_compile_options(${lib} PRIVATE ${flags} ${core_flags})
        target_link_options(${lib} INTERFACE ${link_flags})
    endforeach()

    find_package(Qt6 REQUIRED COMPONENTS Test)
    include(${PROJECT_SOURCE_DIR}/tests/support/Sources.cmake)
    add_library(cm_sanitized_support STATIC ${CM_STORE_TEST_SUPPORT})
    set_target_properties(cm_sanitized_support PROPERTIES AUTOMOC ON)
    target_include_directories(cm_sanitized_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(cm_sanitized_support PUBLIC ${flags})
    target_link_libraries(cm_sanitized_support PUBLIC cm_store cm_core Qt6::Test Qt6::Network OpenSSL::Crypto)

    set(targets)
    foreach(suite IN LISTS suites)
        set(source ${PROJECT_SOURCE_DIR}/tests/${suite}.cpp)
        set(name sanitized_${suite})
        qt_add_executable(${name} ${source})
        set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/sanitized)
        target_link_libraries(${name} PRIVATE cm_sanitized_support)
        file(STRINGS ${source} above_store REGEX "#include \"(state|ui|support/app_harness)")
        if(above_store)
            # The state objects, the Qt Quick items and the pages, with the harness that opens them.
            if(NOT TARGET cm_sanitized_app_support)
                cm_sanitize_qml_module("${flags}" "${link_flags}")
            endif()
            target_link_libraries(${name} PRIVATE cm_sanitized_app_support)
        endif()
        target_compile_definitions(${name} PRIVATE CM_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests")
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 600
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${environment}")
        list(APPEND targets ${name})
    endforeach()
    add_custom_target(sanitized_tests DEPENDS ${targets})
endfunction()

# The QML module and the test harness, compiled with the same sanitizer.
function(cm_sanitize_qml_module flags link_flags)
    find_package(Qt6 REQUIRED COMPONENTS QuickTest)
    foreach(lib coppermark_qml coppermark_qmlplugin)
        target_compile_options(${lib} PRIVATE ${flags})
        target_link_options(${lib} INTERFACE ${link_flags})
    endforeach()
    include(${PROJECT_SOURCE_DIR}/tests/support/Sources.cmake)
    add_library(cm_sanitized_app_support STATIC ${CM_APP_TEST_SUPPORT})
    set_target_properties(cm_sanitized_app_support PROPERTIES AUTOMOC ON)
    target_compile_options(cm_sanitized_app_support PUBLIC ${flags})
    target_link_libraries(cm_sanitized_app_support PUBLIC cm_sanitized_support coppermark_qml coppermark_qmlplugin
        Qt6::QuickTest)
endfunction()
