# Sources are gathered by folder so that each domain area only adds files.
# Anything under a "ui" folder, and the shell, widgets and documents areas,
# belong to the UI library; everything else is headless core.
function(diru_collect_sources out_core out_ui)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  set(core "")
  set(ui "")
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${f})
    if(rel MATCHES "^app/")
      continue()
    elseif(rel MATCHES "^(shell|widgets|documents)/" OR rel MATCHES "/ui/")
      list(APPEND ui ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()
