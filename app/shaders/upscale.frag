uniform sampler2D uScene;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = vec4(texture(uScene, vUv).rgb, 1.0); }
