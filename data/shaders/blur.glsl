#version 110
// A 3 x 3 box blur. "radius" (from the action's consts) is the sampling step as a fraction of
// the screen; it grows with the effect time to one and a half times that over the first second.
uniform sampler2D frame;
uniform float time;
uniform float radius;
void main() {
    float reach = radius * (1.0 + 0.5 * clamp(time, 0.0, 1.0));
    vec2 st = gl_TexCoord[0].st;
    vec3 sum = vec3(0.0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += texture2D(frame, st + vec2(float(dx), float(dy)) * reach).rgb;
    gl_FragColor = vec4(sum / 9.0, 1.0);
}
