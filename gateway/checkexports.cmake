# Checks that the module file MODULE exports mexFunction alone, bound to the
# symbol version MEX:  cmake -DMODULE=path/quorvel.mex -P checkexports.cmake
find_program(OBJDUMP NAMES objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -T ${MODULE}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -T ${MODULE} failed")
endif()

# Defined dynamic symbols are the lines that are not *UND*; the last two
# fields are the version and the name. The version node itself (flag D,
# section *ABS*) is listed as well and is allowed.
string(REPLACE "\n" ";" lines "${table}")
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ " AND NOT line MATCHES "\\*UND\\*")
    if(line MATCHES "\\*ABS\\*[ \t]+[0-9a-f]+[ \t]+MEX[ \t]+MEX$")
      continue()
    endif()
    string(REGEX REPLACE "^.*[ \t]([^ \t]+)[ \t]+([^ \t]+)$" "\\1 \\2" entry "${line}")
    list(APPEND exported "${entry}")
  endif()
endforeach()

if(NOT exported STREQUAL "MEX mexFunction")
  message(FATAL_ERROR "${MODULE} must export only 'mexFunction' at version MEX, "
                      "but exports: ${exported}\n${table}")
endif()
message(STATUS "exports: ${exported}")
