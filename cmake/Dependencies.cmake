# Every library the engine calls, from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation Net NetSSL Util XML)
# OpenSSL itself: the test peer makes its certificates at run time, and the settings cipher
# enciphers the social login with it
find_package(OpenSSL REQUIRED)

pkg_check_modules(QZ_PKG REQUIRED IMPORTED_TARGET
  tinyxml minizip zlib freetype2 libevent libevent_pthreads glut glew glu
  openal sndfile sdl2 x11)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY NAMES freeimage REQUIRED)

add_library(qz_deps INTERFACE)
target_include_directories(qz_deps INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_compile_definitions(qz_deps INTERFACE TIXML_USE_STL)
target_link_libraries(qz_deps INTERFACE
  PkgConfig::QZ_PKG
  ${FREEIMAGE_LIBRARY}
  Poco::Foundation Poco::Net Poco::NetSSL Poco::Util Poco::XML
  OpenSSL::Crypto
  OpenGL::GL
  Threads::Threads
  ${CMAKE_DL_LIBS})
