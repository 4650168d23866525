# Writes a BMP file's bitmap (the file less its 14-byte file header, as a bitmap resource holds
# it) as a C++ source of bytes. Run with -DBMP=file.bmp -DSOURCE=out.cpp.
file(READ "${BMP}" bytes HEX OFFSET 14)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "(..)" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${SOURCE}" "// Made from resources/logo.bmp by the build; not to be edited.
#include \"resources/logo.h\"

const unsigned char logoBitmapBytes[] = {
${bytes}
};
const size_t logoBitmapSize = ${size};
")
