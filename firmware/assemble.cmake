# Assembles one firmware image with crasm, as a build step (-x ends the listing with the
# symbol table, which the debugger loads):
#   cmake -DCRASM=crasm -DSOURCE=file.asm -DOUTPUT=file.s19 -DLISTING=file.lst -P assemble.cmake
# crasm reports errors in its listing and still exits with 0, and writes no output file
# when the assembly fails; so the old output is removed first and the listing is read
# for its error and warning counts. Any error or warning fails the build, with the lines
# of the listing that name them. Includes are looked up beside SOURCE.
foreach(variable CRASM SOURCE OUTPUT LISTING)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "assemble.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE "${OUTPUT}")
get_filename_component(sourceFolder "${SOURCE}" DIRECTORY)
execute_process(
  COMMAND "${CRASM}" -x -o "${OUTPUT}" "${SOURCE}"
  WORKING_DIRECTORY "${sourceFolder}"
  OUTPUT_FILE "${LISTING}"
  ERROR_VARIABLE progress
  RESULT_VARIABLE result)

file(STRINGS "${LISTING}" lines)
set(errors "")
set(counts "")
set(takeNext FALSE)
foreach(line IN LISTS lines)
  if(takeNext)
    string(APPEND errors "    ${line}\n")
    set(takeNext FALSE)
  endif()
  if(line MATCHES "^>>>")
    string(APPEND errors "${line}\n")
    set(takeNext TRUE)
  elseif(line MATCHES "^(ERRORS|WARNINGS): +([0-9]+)")
    string(APPEND counts "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}; ")
    if(NOT CMAKE_MATCH_2 EQUAL 0)
      set(failed TRUE)
    endif()
  endif()
endforeach()

if(NOT result EQUAL 0 OR failed OR NOT EXISTS "${OUTPUT}" OR counts STREQUAL "")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "crasm could not assemble ${SOURCE} (${counts}listing: ${LISTING}):\n${errors}")
endif()
