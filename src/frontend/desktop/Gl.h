// OpenGL 3.3 core entry points without a loader: Mesa exports them directly. Include this instead
// of SDL_opengl.h (the two clash).
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
