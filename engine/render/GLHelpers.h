#pragma once
// Shader linking and the Vertex3D layout, shared by the GL renderer's files. Needs a current GL
// context.
#include <cstdint>

namespace engine::gl {

/// Compiles and links a program; 0 (and a logged error naming `what`) when the driver refuses it.
uint32_t Link(const char* vertexSource, const char* fragmentSource, const char* what);
/// Points attributes 0..3 of the bound vertex array at the bound buffer of Vertex3D.
void SetupVertex3D();

} // namespace engine::gl
