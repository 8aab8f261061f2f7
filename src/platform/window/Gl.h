#pragma once
// The OpenGL entry points of the window backends: OpenGL 3.3 core through libepoxy on the
// desktop, WebGL 2 (OpenGL ES 3.0) in the browser. The renderer uses only what both share.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
