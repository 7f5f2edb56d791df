# Writes the bytes of IN as a C array SYMBOL (and SYMBOL_size) into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "/* generated from ${IN} */\n__attribute__((visibility(\"hidden\"))) const unsigned char ${SYMBOL}[] = {\n${bytes}0x00};\n__attribute__((visibility(\"hidden\"))) const unsigned int ${SYMBOL}_size = ${size};\n")
