#version 110
// Shared vertex stage of the full-screen passes: the quad is given in clip space already,
// and its texture coordinates address the copied frame.
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_Vertex;
}
