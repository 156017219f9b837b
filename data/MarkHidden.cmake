# cmake -DFILE=path -P MarkHidden.cmake
# Marks a configuration file of the shipped projects hidden (the DOS
# attribute kept in user.DOSATTRIB), so that projects made from them do not
# let the board's web server hand out password.txt and the other settings.
# Where the tool or the file system's user attributes are missing, the file
# simply stays visible.
find_program(SETFATTR setfattr)
if(SETFATTR)
  execute_process(COMMAND ${SETFATTR} -n user.DOSATTRIB "--value=\"0x2\"" ${FILE}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
endif()
