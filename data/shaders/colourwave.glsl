#version 110
// Bends the frame sideways in a wave that runs down the screen and tints it with a slowly
// turning hue; "amplitude" (fraction of the width) and "speed" come from the action's consts.
uniform sampler2D frame;
uniform float time;
uniform float amplitude;
uniform float speed;
void main() {
    vec2 st = gl_TexCoord[0].st;
    float phase = st.y * 12.0 + time * speed;
    st.x += sin(phase) * amplitude;
    vec3 c = texture2D(frame, clamp(st, 0.0, 1.0)).rgb;
    vec3 tint = 0.75 + 0.25 * vec3(sin(time * 2.0), sin(time * 2.0 + 2.094), sin(time * 2.0 + 4.189));
    gl_FragColor = vec4(c * tint, 1.0);
}
