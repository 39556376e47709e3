#version 110
// Deliberately does not compile: the post-process logs it and leaves the frame as drawn.
void main() {
    gl_FragColor = vec4(undefinedColour, 1.0);
}
