# The web shop tests parse the generated pages with libxml2 (tests only).
find_package(LibXml2 REQUIRED)
# Generated scripts run in QJSEngine (Qt Qml, tests only).
find_package(Qt6 REQUIRED COMPONENTS Qml)
foreach(t webshop_tst_shopfills webshop_tst_frmcatalogue webshop_tst_shoppages webshop_tst_shopcart)
    if(TARGET ${t})
        target_link_libraries(${t} PRIVATE LibXml2::LibXml2 Qt6::Qml)
    endif()
endforeach()
# The list's tests kill a real headless run (tools/shoprun).
if(TARGET webshop_tst_runfilelist)
    target_compile_definitions(webshop_tst_runfilelist PRIVATE TALVORINE_SHOPRUN="$<TARGET_FILE:shoprun>")
    add_dependencies(webshop_tst_runfilelist shoprun)
endif()
