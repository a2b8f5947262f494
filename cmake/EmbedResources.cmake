# Carries files inside an executable as named resources, for platforms without resource files.
#
# embed_resources(<target> NAME file [NAME file ...]) makes <target> an object library whose
# generated source hands each file's bytes to the back end's resource table at start-up, through
# backend::RegisterResource (framework/common/Backend.h).
set(EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)

function(embed_resources target)
  set(args ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(files)
  set(pairs)
  while(args)
    list(POP_FRONT args name file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
    list(APPEND pairs "${name}=${file}")
  endwhile()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DPAIRS=${pairs_arg}" -P ${EMBED_RESOURCES_SCRIPT}
    DEPENDS ${files} ${EMBED_RESOURCES_SCRIPT}
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${output})
  target_link_libraries(${target} PRIVATE framework_internals)
endfunction()
