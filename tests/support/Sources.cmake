# The helpers of the test suites, by the layer they need: the store's (loopback HTTP server and
# the document server on it, hostile names, journal faults, signed grants) and the pages'
# (harness, page driver). Read by tests/CMakeLists.txt, by the sanitizer trees of
# cmake/SanitizedSuites.cmake, and (the HTTP server alone) by bench/CMakeLists.txt.
set(CM_STORE_TEST_SUPPORT
    firestore_test_server.cpp firestore_test_server.h
    http_test_server.cpp http_test_server.h
    hostile_names.cpp hostile_names.h store_warnings.h
    journal_fault.cpp journal_fault.h
    jwt_check.cpp jwt_check.h)
set(CM_APP_TEST_SUPPORT
    app_harness.cpp app_harness.h
    page_driver.cpp page_driver.h)
list(TRANSFORM CM_STORE_TEST_SUPPORT PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM CM_APP_TEST_SUPPORT PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
