# Run by ctest (cmake -P): one fuzz target for RUNS inputs with a fixed seed, starting from its seed corpus SEEDS.
# New inputs go to WORK/corpus (the seed corpus in the checkout is never written) and a failing input to WORK/.
foreach(variable FUZZER SEEDS WORK RUNS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "RunFuzzTarget.cmake needs -D${variable}=")
  endif()
endforeach()
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "${FUZZER} was not built (the fuzz targets' build is <build>/fuzz)")
endif()
if(NOT IS_DIRECTORY ${SEEDS})
  message(FATAL_ERROR "${FUZZER} has no seed corpus: ${SEEDS} is not a folder")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK}/")
endif()
