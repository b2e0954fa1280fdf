# Writes the manual page of test-tool from its own --help texts, so that the two
# never disagree.
#   cmake -DTOOL=path/to/test-tool -DVERSION=1.0.0 -DOUTPUT=test-tool.1 -P ManPage.cmake

function(help_of out)
    execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "test-tool ${ARGN} failed: ${status}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as it stands: backslashes escaped, no line taken for a request.
function(verbatim out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

help_of(overview --help)
string(REGEX MATCH "Commands:\n(  [^\n]*\n)+" command_block "${overview}")
string(REGEX MATCHALL "\n  [a-z-]+" commands "${command_block}")

verbatim(description "${overview}")
set(page ".TH TEST-TOOL 1 \"\" \"test-tool ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntest-tool \\- inspect, build, grade and export computer tests (.test files)\n")
string(APPEND page ".SH SYNOPSIS\n.B test-tool\n\\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n")
string(APPEND page ".SH DESCRIPTION\n${description}")
string(APPEND page ".SH COMMANDS\n")
foreach(command ${commands})
    string(STRIP "${command}" command)
    help_of(help ${command} --help)
    verbatim(help "${help}")
    string(APPEND page ".SS ${command}\n${help}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
