# Links every engine library into a target whole, so that classes, console objects and scenarios that register
# themselves at static initialisation survive linking.
function(halcrest_link_engine target)
  get_property(libraries GLOBAL PROPERTY HALCREST_ENGINE_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libraries})
  foreach(library ${libraries})
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${library} WHOLE_ARCHIVE)
  endforeach()
endfunction()
