# form_layout_header(<target>) gives <target> the header FormLayout.h: the main form's client size
# and its controls' places, read from src/Unit1.dfm when CMake configures. Tests and benchmarks
# that lay out or look for the same window take them from there, so the definition is the one
# place they are written; editing it configures again.
set(form_definition ${PROJECT_SOURCE_DIR}/src/Unit1.dfm)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${form_definition})

# The integer properties of every object, as form_<object>_<property>. The definition gives an
# object's own properties before its children, so the last "object" line names their owner.
file(STRINGS ${form_definition} form_lines)
set(form_object "")
foreach(line IN LISTS form_lines)
  if(line MATCHES "^ *object ([A-Za-z_][A-Za-z0-9_]*):")
    set(form_object ${CMAKE_MATCH_1})
  elseif(line MATCHES "^ *([A-Za-z]+) = (-?[0-9]+)$")
    set(form_${form_object}_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

set(form_layout_text "// The main form's layout in design pixels, as src/Unit1.dfm gives it: made by CMake.
#pragma once

namespace form_layout {

// A control's place in the form's client area.
struct Box {
  int Left, Top, Width, Height;
};

")
foreach(property ClientWidth ClientHeight)
  if(NOT DEFINED form_Form1_${property})
    message(FATAL_ERROR "${form_definition} gives Form1 no ${property}.")
  endif()
  string(APPEND form_layout_text "constexpr int ${property} = ${form_Form1_${property}};\n")
endforeach()
foreach(control Button1 Button2 Panel1)
  set(box "")
  foreach(property Left Top Width Height)
    if(NOT DEFINED form_${control}_${property})
      message(FATAL_ERROR "${form_definition} gives ${control} no ${property}.")
    endif()
    list(APPEND box ${form_${control}_${property}})
  endforeach()
  list(JOIN box ", " box)
  string(APPEND form_layout_text "constexpr Box ${control}{${box}};\n")
endforeach()
string(APPEND form_layout_text "\n}  // namespace form_layout\n")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/form_layout/FormLayout.h CONTENT "${form_layout_text}"
     @ONLY)

function(form_layout_header target)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/form_layout)
endfunction()
