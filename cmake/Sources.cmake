# Sources are gathered by folder so that each domain area only adds files.
# Anything under a "ui" folder, and the shell, widgets and documents areas,
# belong to the UI library; app/ (start-up and registrations) is the app
# library; everything else is headless core.
function(diru_collect_sources out_core out_ui out_app)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  set(core "")
  set(ui "")
  set(app "")
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${f})
    if(rel STREQUAL "app/main.cpp")
      continue()
    elseif(rel MATCHES "^app/")
      list(APPEND app ${f})
    elseif(rel MATCHES "^(shell|widgets|documents)/" OR rel MATCHES "/ui/")
      list(APPEND ui ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
  set(${out_app} ${app} PARENT_SCOPE)
endfunction()
