# Install-time script: brings the desktop's caches up to date with what was installed, as a package
# manager's triggers do, so that store files get their type (and with it the desktop entry) at once.
# Left to the packager when installing into a staging tree (DESTDIR). Reads CASKET_DATADIR (relative
# to the prefix).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
cmake_path(ABSOLUTE_PATH CASKET_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE datadir)

function(casket_update_cache tool)
    find_program(casket_${tool} ${tool})
    if(NOT casket_${tool})
        return()
    endif()
    list(JOIN ARGN " " arguments)
    message(STATUS "Updating: ${tool} ${arguments}")
    execute_process(COMMAND ${casket_${tool}} ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(WARNING "${tool} failed (${result}); run it by hand: ${tool} ${arguments}")
    endif()
endfunction()

casket_update_cache(update-mime-database "${datadir}/mime")
casket_update_cache(update-desktop-database -q "${datadir}/applications")
# GTK trusts an icon cache it finds, so one that is there must learn of the icon; none is made.
if(EXISTS "${datadir}/icons/hicolor/icon-theme.cache")
    casket_update_cache(gtk-update-icon-cache -q -t -f "${datadir}/icons/hicolor")
endif()
