# The compiler checks every target of the project gets, in one place: link
# talvorine_warnings (PRIVATE) into each library, program, tool, test and
# benchmark.
#
#   TALVORINE_WERROR=ON     warnings are errors (./test.sh and ./run.sh build so)
#   TALVORINE_SANITIZE=ON   AddressSanitizer + UndefinedBehaviorSanitizer
#                           (./test.sh --sanitize builds so, in build-sanitize/,
#                           as a Debug build so that Qt's assertions run too)

option(TALVORINE_WERROR "Treat compiler warnings as errors" OFF)
option(TALVORINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(talvorine_warnings INTERFACE)

# C and C++ (the catalogue tool is C).
target_compile_options(talvorine_warnings INTERFACE
    -Wall -Wextra -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>
    $<$<BOOL:${TALVORINE_WERROR}>:-Werror>)

# Text is never converted from or to 8-bit strings behind the code's back,
# and const and non-const iterators are not mixed.
target_compile_definitions(talvorine_warnings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_STRICT_ITERATORS)

if(TALVORINE_SANITIZE)
    # Every finding stops the program, so a test that meets one fails. A
    # number too large for the integer it is converted to is undefined too,
    # though GCC's "undefined" set leaves that check out.
    set(TALVORINE_SANITIZE_FLAGS
        -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(talvorine_warnings INTERFACE ${TALVORINE_SANITIZE_FLAGS})
    # Bounds checks in the standard library's containers as well.
    target_compile_definitions(talvorine_warnings INTERFACE _GLIBCXX_ASSERTIONS)
    target_link_options(talvorine_warnings INTERFACE ${TALVORINE_SANITIZE_FLAGS})
endif()
