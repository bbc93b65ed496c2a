# The layers point one way: engine/ knows nothing of the game, the front ends
# or SDL, and game/ knows nothing of the front ends or SDL. Run as a script
# (cmake -DSOURCE_DIR=... -P IncludeRule.cmake) at every build; a broken rule
# lists each offending include and fails the build.
set(rules
  "engine|game/|frontends/|SDL"
  "game|frontends/|SDL")
set(broken "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts layer)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp"
       "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" target "${line}")
      foreach(forbidden ${parts})
        string(FIND "${target}" "${forbidden}" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
          list(POP_BACK parts last)
          string(REPLACE ";" ", " names "${parts}")
          list(APPEND parts ${last})
          if(names)
            set(names "${names} or ${last}")
          else()
            set(names "${last}")
          endif()
          string(APPEND broken "  ${rel} includes <${target}>: ${layer}/ must not include ${names}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "The include rule is broken:\n${broken}")
endif()
