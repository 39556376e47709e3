#version 110
// Mixes the current frame with the six kept frames: newer frames weigh more.
uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform sampler2D Texture3;
uniform sampler2D Texture4;
uniform sampler2D Texture5;
uniform sampler2D Texture6;
uniform float time;
void main() {
    vec2 st = gl_TexCoord[0].st;
    vec3 c = texture2D(Texture0, st).rgb * 0.30
           + texture2D(Texture6, st).rgb * 0.22
           + texture2D(Texture5, st).rgb * 0.16
           + texture2D(Texture4, st).rgb * 0.12
           + texture2D(Texture3, st).rgb * 0.09
           + texture2D(Texture2, st).rgb * 0.06
           + texture2D(Texture1, st).rgb * 0.05;
    gl_FragColor = vec4(c, 1.0);
}
