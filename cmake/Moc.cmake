# The meta-object compiler through a wrapper that drops the compiler's own
# include folders from its command: moc then no longer reads the standard
# library's headers again for every header it runs on (about 1.1 s of a
# header's 1.4 s), which declare nothing moc looks for, so its output is
# the same.
get_target_property(orblek_real_moc Qt6::moc IMPORTED_LOCATION)
if(NOT orblek_real_moc)
    get_target_property(orblek_real_moc Qt6::moc IMPORTED_LOCATION_RELEASE)
endif()
set(orblek_moc_dropped "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND orblek_moc_dropped " \"-I${dir}\"")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-wrapper.sh.in" "${CMAKE_BINARY_DIR}/moc-wrapper.sh" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION "${CMAKE_BINARY_DIR}/moc-wrapper.sh"
    IMPORTED_LOCATION_RELEASE "${CMAKE_BINARY_DIR}/moc-wrapper.sh")
