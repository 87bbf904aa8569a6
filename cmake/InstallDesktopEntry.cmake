# Runs at install time: writes the desktop entry with the program's path under the prefix
# the install goes to (cmake --install --prefix may differ from the configured one), and
# records it in the install manifest like any installed file.
#
# In: DEEPDRILL_DESKTOP_TEMPLATE, DEEPDRILL_BINDIR, DEEPDRILL_APPLICATIONS_DIR (both
# relative to the prefix, or absolute).

foreach(dir DEEPDRILL_BINDIR DEEPDRILL_APPLICATIONS_DIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_FULL "${${dir}}")
  else()
    set(${dir}_FULL "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(program "${DEEPDRILL_BINDIR_FULL}/deepdrill")

# Exec takes a quoted argument: inside the quotes \ " ` $ are escaped with a backslash and a
# literal % is %%; then the value's own escaping doubles every backslash.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")
set(DEEPDRILL_DESKTOP_EXEC "\"${quoted}\"")
string(REPLACE "\\" "\\\\" DEEPDRILL_DESKTOP_EXEC "${DEEPDRILL_DESKTOP_EXEC}")
string(REPLACE "\\" "\\\\" DEEPDRILL_DESKTOP_TRY_EXEC "${program}")

set(entry "$ENV{DESTDIR}${DEEPDRILL_APPLICATIONS_DIR_FULL}/deepdrill.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${DEEPDRILL_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
