# Libraries from the system; tools/packages.txt lists their Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(Bullet REQUIRED QUIET IMPORTED_TARGET bullet)
pkg_check_modules(Curl REQUIRED QUIET IMPORTED_TARGET libcurl)
pkg_check_modules(FreeType REQUIRED QUIET IMPORTED_TARGET freetype2)
pkg_check_modules(Gles REQUIRED QUIET IMPORTED_TARGET glesv2 egl)
pkg_check_modules(Idn2 REQUIRED QUIET IMPORTED_TARGET libidn2)
pkg_check_modules(Opus REQUIRED QUIET IMPORTED_TARGET opus)
pkg_check_modules(OpenSsl REQUIRED QUIET IMPORTED_TARGET openssl)
pkg_check_modules(Pcre2 REQUIRED QUIET IMPORTED_TARGET libpcre2-8)
pkg_check_modules(Sdl REQUIRED QUIET IMPORTED_TARGET sdl2)
pkg_check_modules(Sqlite REQUIRED QUIET IMPORTED_TARGET sqlite3)
pkg_check_modules(SndFile REQUIRED QUIET IMPORTED_TARGET sndfile)
pkg_check_modules(Stb REQUIRED QUIET IMPORTED_TARGET stb)
pkg_check_modules(TinyGltf REQUIRED QUIET IMPORTED_TARGET tinygltf)
pkg_check_modules(Zlib REQUIRED QUIET IMPORTED_TARGET zlib)
# The end-to-end tests drive a real window through the display server.
pkg_check_modules(XTest REQUIRED QUIET IMPORTED_TARGET xtst x11)

find_library(ZQ_ASTCENC astcenc REQUIRED)
add_library(AstcEncoder INTERFACE)
target_link_libraries(AstcEncoder INTERFACE ${ZQ_ASTCENC})
target_compile_definitions(AstcEncoder INTERFACE ASTCENC_DYNAMIC_LIBRARY)
