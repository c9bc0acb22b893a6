# Browser tests: the generated shop in headless Chromium (Debian's chromium,
# chromium-driver and python3-selenium), served on 127.0.0.1.
set(E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
math(EXPR E2E_TIMEOUT_SHORT "300 * ${TEST_TIME_FACTOR}")
math(EXPR E2E_TIMEOUT_LONG "600 * ${TEST_TIME_FACTOR}")
add_test(NAME e2e_shop_pages COMMAND /usr/bin/python3 ${E2E_DIR}/test_pages.py)
set_tests_properties(e2e_shop_pages PROPERTIES
    TIMEOUT ${E2E_TIMEOUT_SHORT}
    ENVIRONMENT "TALVORINE_PROGRAM_DIR=${TALVORINE_PROGRAM_DIR};TALVORINE_SHOPRUN=${CMAKE_BINARY_DIR}/tools/shoprun;TALVORINE_ALLOWED_MISSING=favicon.ico;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
add_test(NAME e2e_shop_cart COMMAND /usr/bin/python3 ${E2E_DIR}/test_cart.py)
set_tests_properties(e2e_shop_cart PROPERTIES
    TIMEOUT ${E2E_TIMEOUT_LONG}
    ENVIRONMENT "TALVORINE_PROGRAM_DIR=${TALVORINE_PROGRAM_DIR};TALVORINE_SHOPRUN=${CMAKE_BINARY_DIR}/tools/shoprun;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
add_test(NAME e2e_shop_runs COMMAND /usr/bin/python3 ${E2E_DIR}/test_runs.py)
set_tests_properties(e2e_shop_runs PROPERTIES
    TIMEOUT ${E2E_TIMEOUT_SHORT}
    ENVIRONMENT "TALVORINE_PROGRAM_DIR=${TALVORINE_PROGRAM_DIR};TALVORINE_SHOPRUN=${CMAKE_BINARY_DIR}/tools/shoprun;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
