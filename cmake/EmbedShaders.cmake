# Script: writes OUTPUT, a source file that registers the text of each of FILES under its path from ROOT.

set(code "#include \"Engine/Render/Shader.h\"\n\nstatic const zq::EmbeddedShaderFile Files[] = {\n")
foreach(file ${FILES})
    file(READ ${file} text)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${ROOT})
    string(APPEND code "    {\"${file}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE ${OUTPUT} "${code}};\n")
