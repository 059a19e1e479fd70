# cmake -DGROFF=... -DIN=FILE.ms -DOUT=FILE.pdf -P BuildManual.cmake
#
# Typesets the manual with groff (-k: UTF-8 source, -t: tables, -ms macros,
# -U: lets .PDFPIC ask pdfinfo for a picture's size) into a file beside OUT
# and renames it over OUT only when groff succeeded, so a failed run never
# leaves a half-written PDF behind.
execute_process(COMMAND ${GROFF} -k -t -U -ms -Tpdf ${IN}
                OUTPUT_FILE ${OUT}.part
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "groff could not typeset ${IN} (${result})")
endif()
file(RENAME ${OUT}.part ${OUT})
