// A texture read and nothing else (alpha too): what a software rasteriser copies or stretches on
// its fast path.
uniform sampler2D uScene;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uScene, vUv); }
