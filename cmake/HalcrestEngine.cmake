# Links the engine library into a target whole, so that classes, console objects and scenarios that register
# themselves at static initialisation survive linking.
function(halcrest_link_engine target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,Engine>")
endfunction()
