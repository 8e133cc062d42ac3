# Runs the Nile example and checks what it prints and writes:
#   cmake -DOCTAVE=octave-cli -DMODULEDIR=dir -DSCRIPT=nileexample.m
#         -DPNG=out.png -P runexample.cmake
file(REMOVE ${PNG})
execute_process(COMMAND ${OCTAVE} --norc --no-gui --quiet --no-history
                        --path ${MODULEDIR} ${SCRIPT} ${PNG}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example failed (${status}):\n${output}\n${errors}")
endif()
# statsmodels gives -641.5855784594 with log(2 pi); the module's constant
# lowers each of the 100 years by 1.39e-8.
if(NOT output MATCHES "total log-likelihood -641\\.58558[0-9]")
  message(FATAL_ERROR "unexpected log-likelihood in:\n${output}")
endif()
if(NOT EXISTS ${PNG})
  message(FATAL_ERROR "the example wrote no ${PNG}")
endif()
file(READ ${PNG} signature LIMIT 8 HEX)
file(SIZE ${PNG} bytes)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR bytes LESS 10000)
  message(FATAL_ERROR "${PNG} is not a plot (${bytes} bytes, signature ${signature})")
endif()
