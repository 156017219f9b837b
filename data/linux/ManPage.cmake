# Writes a manual page from a program's own --help with help2man, so that the
# two never disagree. Run as a script:
#   cmake -DHELP2MAN=... -DPROGRAM=... -DTITLE=... -DVERSION=... -DINCLUDE=...
#         [-DCOMMANDS=ON] -DOUTPUT=page.1.gz -P ManPage.cmake
# With COMMANDS, every command listed under "Commands:" of the top --help gets
# its own subsection holding its "COMMAND --help".
cmake_minimum_required(VERSION 3.25)
get_filename_component(work ${OUTPUT} DIRECTORY)
get_filename_component(stem ${OUTPUT} NAME_WE)
set(include_file ${work}/${stem}.h2m)
file(READ ${INCLUDE} extra)

# Quotes help text as a roff block that is shown as it stands.
function(roff_block text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

set(sections "")
if(COMMANDS)
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE top RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed")
  endif()
  string(REGEX MATCH "Commands:\n(.*)\n\n" block "${top}")
  string(REGEX MATCHALL "\n  [a-z-]+" names "\n${CMAKE_MATCH_1}")
  set(sections "[COMMANDS]\n")
  foreach(name ${names})
    string(STRIP "${name}" name)
    execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${name} --help failed")
    endif()
    roff_block("${help}" block)
    string(APPEND sections ".SS ${name}\n${block}")
  endforeach()
endif()
file(WRITE ${include_file} "${sections}${extra}")

set(page ${work}/${stem}.1)
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 "--name=${TITLE}"
          "--version-string=${VERSION}" --include=${include_file} --output=${page} ${PROGRAM}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
# Reproducible: no name or time in the gzip header.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
