# cmake -DPROGRAM=path -DNAME=name -DVERSION=v -DOUT=file.1 -DGZIP=gzip -P ManPage.cmake
# Writes a man page whose text is the program's --help, then OUT.gz.
set(summary_mvatelier "development environment for MV telephony test instruments")
set(summary_mvat "the MV instrument from the command line")
set(summary_mvatc "command-line compiler for MV instrument projects")
set(summary_mvsim "simulated MV instrument on a pseudo-terminal")
set(summary_mvatls "language server for MV instrument sources (Language Server Protocol)")

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help gave status ${rc}")
endif()
# roff: backslashes and minus signs escaped, no line may start a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")

string(TOUPPER ${NAME} title)
file(WRITE ${OUT}
  ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n${NAME} \\- ${summary_${NAME}}\n"
  ".SH DESCRIPTION\nThe text of\n.B ${NAME} \\-\\-help:\n.PP\n.nf\n${help}.fi\n")
execute_process(COMMAND ${GZIP} -9nf ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
