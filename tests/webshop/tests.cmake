# The web shop tests parse the generated pages with libxml2 (tests only).
find_package(LibXml2 REQUIRED)
foreach(t webshop_tst_shopfills webshop_tst_frmcatalogue)
    if(TARGET ${t})
        target_link_libraries(${t} PRIVATE LibXml2::LibXml2)
    endif()
endforeach()
