# Install-time script: a relative symbolic link at CASKET_LINK naming CASKET_LINK_TARGET, both relative
# to the prefix (cmake --install --prefix chooses it only now), so that the installed tree may move.
cmake_path(ABSOLUTE_PATH CASKET_LINK BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE link)
cmake_path(ABSOLUTE_PATH CASKET_LINK_TARGET BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE target)
cmake_path(GET link PARENT_PATH directory)
file(RELATIVE_PATH relative "${directory}" "${target}")
set(installed "$ENV{DESTDIR}${link}")
message(STATUS "Installing: ${installed} -> ${relative}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${directory}")
file(CREATE_LINK "${relative}" "${installed}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
