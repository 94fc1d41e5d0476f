// The minimap: flat shapes from above, lit once per vertex.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aEmissive;
layout(location = 4) in float aPaint;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyZenith;
uniform vec3 uSkyGround;
uniform vec3 uAmbient;
out vec3 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 base = mix(aColor, uColor.rgb, aPaint);
    vec3 ambient = mix(uSkyGround, uSkyZenith, n.y * 0.5 + 0.5) * 0.65 + uAmbient;
    vec3 light = ambient + max(dot(n, -uLightDir), 0.0) * 0.75 * uLightColor;
    vColor = base * light + aEmissive;
    gl_Position = uViewProj * w;
}
