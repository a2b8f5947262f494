# form_layout_header(<target>) gives <target> the header FormLayout.h: the main form's client size
# and its controls' places, as src/Unit1.dfm gives them. Benchmarks that lay out the same window
# take them from there, and the end-to-end harness, which looks for the window's controls, from
# FormLayout.json beside it (FORM_LAYOUT_JSON), so that the definition is the one place they are
# written. (The C++ tests hold the window to a literal layout, tests/MainWindowLayout.h.) Both
# are made by form-layout (framework/tools), which reads the definition with the framework's own
# reader, whenever the definition changes.
set(form_definition ${PROJECT_SOURCE_DIR}/src/Unit1.dfm)
set(form_layout_dir ${PROJECT_BINARY_DIR}/form_layout)
set(FORM_LAYOUT_JSON ${form_layout_dir}/FormLayout.json)
# FORM_LAYOUT_TOOL is the tool itself, for its tests.
file(MAKE_DIRECTORY ${form_layout_dir})

if(CMAKE_CROSSCOMPILING)
  # The toolchain's programs do not run on the build machine: the tools are configured again,
  # on their own, with the build machine's compiler, and built with every build. (At -O2 as the
  # Linux build's: GCC 12 warns falsely (-Wrestrict) inside std::string at -O3, GCC bug 105329.)
  include(ExternalProject)
  set(host_tools ${PROJECT_BINARY_DIR}/host-tools)
  set(FORM_LAYOUT_TOOL ${host_tools}/build/form-layout)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/framework/tools
    PREFIX ${host_tools}
    BINARY_DIR ${host_tools}/build
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOPWATCH_WERROR=${STOPWATCH_WERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${FORM_LAYOUT_TOOL})
  set(form_layout_depends host_tools ${FORM_LAYOUT_TOOL})
else()
  add_subdirectory(framework/tools)
  set(FORM_LAYOUT_TOOL $<TARGET_FILE:form-layout>)
  set(form_layout_depends form-layout)
endif()

add_custom_command(
  OUTPUT ${form_layout_dir}/FormLayout.h ${FORM_LAYOUT_JSON}
  COMMAND ${FORM_LAYOUT_TOOL} ${form_definition} ${form_layout_dir}/FormLayout.h
          ${FORM_LAYOUT_JSON}
  DEPENDS ${form_definition} ${form_layout_depends}
  COMMENT "Reading the main form's layout"
  VERBATIM)
# Built with everything, for the harness, which no target depends on.
add_custom_target(form_layout ALL DEPENDS ${form_layout_dir}/FormLayout.h ${FORM_LAYOUT_JSON})

function(form_layout_header target)
  target_include_directories(${target} PRIVATE ${form_layout_dir})
  add_dependencies(${target} form_layout)
endfunction()
