# zlib from Debian's MinGW package, libpng and libjpeg from the static builds
# that tools/build-windows.sh makes into the prefix it adds to CMAKE_FIND_ROOT_PATH.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# JUCE reads jpeglib.h inside a namespace of its own and then names that
# namespace's "boolean"; see the header in this folder.
target_include_directories(HighpassFilter BEFORE PRIVATE "${CMAKE_CURRENT_LIST_DIR}/mingw-include")
target_link_libraries(HighpassFilter PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
