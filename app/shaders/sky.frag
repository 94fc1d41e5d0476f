in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
#ifdef NO_SUN
    fragColor = vec4(vColor, 1.0);
#else
    // The sun's disc (to the 600th power) and its glow (12th), by repeated squaring.
    float s1 = max(dot(normalize(vDir), uSunDir), 0.0);
    float s4 = s1 * s1; s4 *= s4;
    float s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16; s64 *= s64;
    float s512 = s64 * s64; s512 *= s512; s512 *= s512;
    fragColor = vec4(vColor + uSunColor * (s512 * s64 * s16 * s8 * 1.5 + s8 * s4 * 0.18), 1.0);
#endif
}
