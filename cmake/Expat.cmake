# Expat reads the saved state. It is linked statically, so that the plug-in
# reads states with the version it was tested with, whatever the host loaded:
# on Linux Debian's libexpat.a from libexpat1-dev, for Windows a MinGW build of
# Debian's source package that tools/scripts/windows.sh makes into the prefix
# it adds to CMAKE_FIND_ROOT_PATH.
find_path(HPF_EXPAT_INCLUDE_DIR expat.h REQUIRED)
find_library(HPF_EXPAT_LIBRARY NAMES libexpat.a REQUIRED)

target_include_directories(HighpassFilter PRIVATE "${HPF_EXPAT_INCLUDE_DIR}")
target_link_libraries(HighpassFilter PRIVATE "${HPF_EXPAT_LIBRARY}")

if(WIN32)
    # Without it expat.h declares the functions as imported from a DLL.
    target_compile_definitions(HighpassFilter PRIVATE XML_STATIC)
else()
    # Its functions stay the plug-in's own: a host that has loaded the system's
    # shared Expat neither sees them nor lends them its own.
    target_link_options(HighpassFilter_VST3 PRIVATE "LINKER:--exclude-libs,libexpat.a")
endif()

