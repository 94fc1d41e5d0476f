// The sky: a closed dome of rings around the eye, drawn at the far plane where nothing else is, so
// that every pixel of a perspective view is drawn by something and the frame's colour needs no
// clearing. Its colour runs from the horizon to the zenith (worked out per vertex: it changes only
// with the height); the sun's disc and glow are per pixel (sky.frag; NO_SUN leaves them out). Below
// the dome's lowest ring a cap of the ground's colour closes it.
layout(location = 0) in vec4 aDir;   // w 1: the lowest ring, at the elevation uSkirt gives
uniform mat4 uViewRot;               // projection times the view's turn (no move: the sky is far)
uniform vec2 uSkirt;                 // cosine and sine of the lowest ring's elevation
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec3 vColor;
out vec3 vDir;
void main() {
    vec3 d = aDir.w > 0.5 ? vec3(aDir.x * uSkirt.x, uSkirt.y, aDir.z * uSkirt.x) : aDir.xyz;
    float up = d.y;
    vColor = up > 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(min(up * 1.6, 1.0), 0.6))
                      : mix(uSkyHorizon, uSkyGround, min(-up * 6.0, 1.0));
    vDir = d;
    gl_Position = (uViewRot * vec4(d, 1.0)).xyww;
#ifdef NO_DEPTH_CLAMP
    gl_Position.z *= 0.999999;  // not clamped to the far plane: kept just inside it instead
#endif
}
