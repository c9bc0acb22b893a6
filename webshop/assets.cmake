# The pictures of the generated web shop, drawn at build time into the
# folder img beside the program (the other assets of img are in resources/img).
add_executable(mkwebassets tools/mkwebassets.cpp)
target_link_libraries(mkwebassets PRIVATE Qt6::Gui talvorine_warnings)

set(WEB_ASSETS_STAMP ${TALVORINE_PROGRAM_DIR}/img/topbkg30.gif)
add_custom_command(
    OUTPUT ${WEB_ASSETS_STAMP}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.qpa.*=false
            $<TARGET_FILE:mkwebassets> ${TALVORINE_PROGRAM_DIR}/img
    DEPENDS mkwebassets
    COMMENT "Drawing the web shop pictures into img"
    VERBATIM)
add_custom_target(web_assets DEPENDS ${WEB_ASSETS_STAMP})
add_dependencies(program_folder web_assets)

# shoprun: a whole generation run without a screen (browser tests, benchmark).
add_executable(shoprun tools/shoprun.cpp)
# The logic alone: the run opens no window.
target_link_libraries(shoprun PRIVATE talvorine_logic talvorine_warnings)
set_target_properties(shoprun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_dependencies(shoprun program_folder)
