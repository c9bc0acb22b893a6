# Files the build generates into the program folder.

# The user guide, opened from the Help menu: written in Markdown in docs/,
# turned into a PDF by a small tool of ours (QTextDocument + QPdfWriter).
add_executable(mkguide tools/mkguide.cpp)
target_link_libraries(mkguide PRIVATE Qt6::Gui talvorine_warnings)

set(USER_GUIDE_SOURCE ${CMAKE_SOURCE_DIR}/docs/user_guide.md)
set(USER_GUIDE_PDF ${TALVORINE_PROGRAM_DIR}/user_guide_n.pdf)
add_custom_command(
    OUTPUT ${USER_GUIDE_PDF}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.qpa.*=false
            $<TARGET_FILE:mkguide> ${USER_GUIDE_SOURCE} ${USER_GUIDE_PDF}
    DEPENDS mkguide ${USER_GUIDE_SOURCE}
    COMMENT "Building the user guide user_guide_n.pdf"
    VERBATIM)
add_custom_target(user_guide DEPENDS ${USER_GUIDE_PDF})
add_dependencies(program_folder user_guide)

# The pictures of the generated web shop.
include(${CMAKE_SOURCE_DIR}/webshop/assets.cmake)
