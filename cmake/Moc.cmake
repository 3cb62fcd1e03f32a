# The meta-object compiler through a wrapper that drops the compiler's own
# include folders from its command: moc then no longer reads the standard
# library's headers again for every header it runs on (about 1.1 s of a
# header's 1.4 s), which declare nothing moc looks for, so its output is
# the same. The wrapper also keeps moc's outputs in the build cache
# (cmake/build-cache.sh): a build in a fresh folder or clone takes them from
# there instead of running moc again on every header.
get_target_property(orblek_real_moc Qt6::moc IMPORTED_LOCATION)
if(NOT orblek_real_moc)
    get_target_property(orblek_real_moc Qt6::moc IMPORTED_LOCATION_RELEASE)
endif()
file(SHA256 "${orblek_real_moc}" orblek_real_moc_sum)
file(RELATIVE_PATH orblek_checkout_from_build "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/build-cache.sh" --root
    OUTPUT_VARIABLE orblek_ccache_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(orblek_moc_dropped "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND orblek_moc_dropped " \"-I${dir}\"")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-wrapper.sh.in" "${CMAKE_BINARY_DIR}/moc-wrapper.sh" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION "${CMAKE_BINARY_DIR}/moc-wrapper.sh"
    IMPORTED_LOCATION_RELEASE "${CMAKE_BINARY_DIR}/moc-wrapper.sh")
