# Run by ctest: asks the built executable for its scenarios and adds each one as a test of its own process.
execute_process(
  COMMAND "${HALCREST_EXECUTABLE}" -headless -test=list -ProjectDir=${HALCREST_PROJECT_DIR}
  OUTPUT_VARIABLE scenario_list
  RESULT_VARIABLE list_result)
if(NOT list_result EQUAL 0)
  add_test(HalcrestScenarioList "${HALCREST_EXECUTABLE}" -headless -test=list)
  return()
endif()
string(REPLACE "\n" ";" scenario_names "${scenario_list}")
foreach(name IN LISTS scenario_names)
  if(name STREQUAL "")
    continue()
  endif()
  add_test("${name}" "${HALCREST_EXECUTABLE}" -headless -test=${name} -ProjectDir=${HALCREST_PROJECT_DIR})
  set_tests_properties("${name}" PROPERTIES TIMEOUT 300)
endforeach()
