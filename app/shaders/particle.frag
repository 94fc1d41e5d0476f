in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    if (r2 > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r2 * r2));
}
