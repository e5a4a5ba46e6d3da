# How every folder of the project is compiled.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(Threads REQUIRED)
find_path(RQ_HIGHWAY_INCLUDE_DIR hwy/highway.h REQUIRED DOC "The folder that holds hwy/")
find_path(RQ_EIGEN_INCLUDE_DIR unsupported/Eigen/NonLinearOptimization PATH_SUFFIXES eigen3 REQUIRED
          DOC "The folder that holds Eigen/ and unsupported/")

add_library(rq_options INTERFACE)
target_include_directories(rq_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_include_directories(rq_options SYSTEM INTERFACE ${RQ_HIGHWAY_INCLUDE_DIR})
# Highway is used from its headers alone: one target, and no assertion that calls its library.
target_compile_definitions(rq_options INTERFACE HWY_COMPILE_ONLY_STATIC HWY_IS_DEBUG_BUILD=0)
target_compile_options(rq_options INTERFACE
  -ffp-contract=off # the same floating-point results on every processor
  -fno-math-errno
  -ffunction-sections -fdata-sections
  -Wall -Wextra -Wshadow
  $<$<CXX_COMPILER_ID:Clang>:-Wno-bitwise-instead-of-logical> # loops without branches vectorise
  $<$<CXX_COMPILER_ID:Clang>:-Wno-pass-failed> # under the sanitizers none does
  $<$<BOOL:${RQ_WARNINGS_AS_ERRORS}>:-Werror>)
target_link_libraries(rq_options INTERFACE OpenMP::OpenMP_CXX Threads::Threads)

# rq_add_module(<name> SOURCES <file>... USES <name>...): the static library rq_<name>.
function(rq_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
  list(TRANSFORM ARG_USES PREPEND rq_)
  if(ARG_SOURCES)
    add_library(rq_${name} STATIC ${ARG_SOURCES})
    target_link_libraries(rq_${name} PUBLIC rq_options ${ARG_USES})
  else()
    add_library(rq_${name} INTERFACE)
    target_link_libraries(rq_${name} INTERFACE rq_options ${ARG_USES})
  endif()
endfunction()
