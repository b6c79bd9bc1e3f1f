# Script: writes OUTPUT, a source file that registers the bytes of each of FILES under its path from the `Resources`
# folder that holds it, without the extension.

set(code "#include \"Platform/BuiltIn.h\"\n\nnamespace {\n")
set(index 0)
foreach(file ${FILES})
    file(READ ${file} bytes HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(REGEX REPLACE "^.*/Resources/" "" name "${file}")
    string(REGEX REPLACE "\\.[^./]*$" "" name "${name}")
    string(APPEND code "const uint8_t Bytes${index}[] = {${bytes}};\n"
                       "const zq::BuiltInFile File${index}(\"${name}\", Bytes${index});\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "${code}}  // namespace\n")
