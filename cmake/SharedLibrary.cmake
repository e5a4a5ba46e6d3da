# librqKRM2.so as a host gets it, and its installation.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

# The engine's exported functions pull in what they reach of the other folders; the linker drops
# the rest. The file has no version suffix, because Android loads no library that has one.
set(exports ${CMAKE_CURRENT_LIST_DIR}/exports.map)
add_library(rqKRM2 SHARED $<TARGET_OBJECTS:rq_engine>)
add_library(rqKRM2::rqKRM2 ALIAS rqKRM2)
target_link_libraries(rqKRM2 PRIVATE rq_engine)
target_link_options(rqKRM2 PRIVATE
  LINKER:--version-script=${exports} LINKER:--gc-sections LINKER:--as-needed
  LINKER:-z,relro,-z,now)
target_include_directories(rqKRM2 INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(rqKRM2 PROPERTIES
  LINK_DEPENDS ${exports}
  PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/rqKRM2.h)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/rqKRM2)
install(TARGETS rqKRM2 EXPORT rqKRM2)
install(EXPORT rqKRM2 NAMESPACE rqKRM2:: FILE rqKRM2Config.cmake DESTINATION ${package_dir})
write_basic_package_version_file(rqKRM2ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/rqKRM2ConfigVersion.cmake DESTINATION ${package_dir})

# The pkg-config file finds the header from its own place, so any prefix can be chosen at install.
file(RELATIVE_PATH include_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/rqKRM2.pc.in rqKRM2.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/rqKRM2.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
