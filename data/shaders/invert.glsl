#version 110
// Inverts the colours of the frame.
uniform sampler2D frame;
uniform float time;
void main() {
    vec3 c = texture2D(frame, gl_TexCoord[0].st).rgb;
    gl_FragColor = vec4(vec3(1.0) - c, 1.0);
}
