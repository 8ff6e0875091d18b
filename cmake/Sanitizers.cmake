# Sanitizer flags for the whole build. HALCREST_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; the fuzz targets' build (HALCREST_FUZZ_BUILD, clang only) adds libFuzzer's coverage
# instrumentation to both. Either way the first report stops the process, so it fails its test.
option(HALCREST_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HALCREST_FUZZ_BUILD "Build only the libraries and the fuzz targets (clang)" OFF)

# g++ leaves float-to-integer overflow out of "undefined"; clang has it in already.
set(halcrest_sanitizers address,undefined,float-cast-overflow)
if(HALCREST_FUZZ_BUILD)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer); this build uses ${CMAKE_CXX_COMPILER_ID}")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,${halcrest_sanitizers})
elseif(HALCREST_SANITIZE)
  add_compile_options(-fsanitize=${halcrest_sanitizers})
endif()
if(HALCREST_FUZZ_BUILD OR HALCREST_SANITIZE)
  add_compile_options(-fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${halcrest_sanitizers})
endif()
