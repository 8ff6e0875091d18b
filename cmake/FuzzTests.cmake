# The fuzz targets need clang's libFuzzer, so where clang++ is present this build configures and builds a second
# one with it in <build>/fuzz (the libraries and Fuzz/ only, instrumented), and ctest runs each target for
# HALCREST_FUZZ_TEST_RUNS inputs from its seed corpus (Fuzz.<Name>). scripts/fuzz.sh runs them for longer.
option(HALCREST_FUZZ "Build the fuzz targets with clang and run each briefly as a test" ON)
set(HALCREST_FUZZ_TEST_RUNS 5000 CACHE STRING "Inputs each fuzz target runs as a test")
find_program(HALCREST_FUZZ_CXX NAMES clang++ clang++-14)
if(NOT HALCREST_FUZZ)
  return()
endif()
if(NOT HALCREST_FUZZ_CXX)
  message(STATUS "clang++ not found: the fuzz targets are not built")
  return()
endif()

# The second build runs its own compiler jobs, which the main build's -j does not count: it waits until the main
# build's test programs are linked and then runs at most HALCREST_FUZZ_BUILD_JOBS jobs.
cmake_host_system_information(RESULT halcrest_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(halcrest_cores GREATER 8)
  set(halcrest_cores 8)
endif()
set(HALCREST_FUZZ_BUILD_JOBS ${halcrest_cores} CACHE STRING "Compiler jobs of the fuzz targets' build")

include(ExternalProject)
set(HALCREST_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(HalcrestFuzzBuild
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${HALCREST_FUZZ_BINARY_DIR}
  CMAKE_ARGS
    -DCMAKE_CXX_COMPILER=${HALCREST_FUZZ_CXX}
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    -DHALCREST_FUZZ_BUILD=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target HalcrestFuzzers -j ${HALCREST_FUZZ_BUILD_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS halcrest EngineTests HalcrestCoreTests)

# A target whose every input steps whole worlds runs fewer inputs as a test (scripts/fuzz.sh runs it for longer):
# each NetPacket input ticks a server world and a client world, each DemoCommands input plays a world of its own.
set(HALCREST_FUZZ_TEST_RUNS_NetPacket 500)
set(HALCREST_FUZZ_TEST_RUNS_DemoCommands 1000)

file(GLOB HALCREST_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Fuzz/*Fuzz.cpp)
foreach(source ${HALCREST_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "Fuzz$" "" reader ${name})
  set(runs ${HALCREST_FUZZ_TEST_RUNS})
  if(DEFINED HALCREST_FUZZ_TEST_RUNS_${reader})
    set(runs ${HALCREST_FUZZ_TEST_RUNS_${reader}})
  endif()
  add_test(NAME Fuzz.${reader}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${HALCREST_FUZZ_BINARY_DIR}/Fuzz/${name}
                   -DSEEDS=${PROJECT_SOURCE_DIR}/Fuzz/corpus/${reader} -DWORK=${CMAKE_BINARY_DIR}/FuzzRuns/${reader}
                   -DRUNS=${runs} -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzTarget.cmake)
endforeach()
