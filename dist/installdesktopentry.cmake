# Install-time script: writes the desktop entry, whose Exec names the executable where this install
# puts it (cmake --install --prefix chooses the prefix only now). Reads CASKET_DESKTOP_TEMPLATE,
# CASKET_DESKTOP_ENTRY and CASKET_DESKTOP_EXECUTABLE (relative to the prefix) and
# CASKET_DESKTOP_COMMENT.
cmake_path(ABSOLUTE_PATH CASKET_DESKTOP_EXECUTABLE BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE executable)
cmake_path(ABSOLUTE_PATH CASKET_DESKTOP_ENTRY BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE entry)

# A path of more than plain characters is quoted as desktop entries quote it (", `, $ and
# \ escaped inside the quotes); then every backslash is doubled once more, since a key's value is an
# escaped string itself, and % is doubled for Exec's field codes.
set(exec "${executable}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" CASKET_DESKTOP_EXEC "${exec}")

file(READ "${CASKET_DESKTOP_TEMPLATE}" template)
string(CONFIGURE "${template}" contents @ONLY)
set(installed "$ENV{DESTDIR}${entry}")
message(STATUS "Installing: ${installed}")
file(WRITE "${installed}" "${contents}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
