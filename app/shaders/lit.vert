// The lit shader comes in variants, one per combination of what a draw needs (textures, shadows,
// glow), so that no pixel pays for a branch it does not take: a software rasteriser runs both
// sides of every branch. The renderer defines PLANAR, MODEL_TEXTURE, SHADOWS, GLOW, PART_GLOW and
// SOME_PAINT for a variant. Light is worked out per vertex (exact on flat faces, which is most of
// the world); the textures, the shadow and the fog stay per pixel.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aEmissive;
layout(location = 4) in float aPaint;
layout(location = 5) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uEye;
uniform float uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyZenith;
uniform vec3 uSkyGround;
uniform vec3 uAmbient;
uniform vec3 uRim;           // a model's moonlit edge at night: 0 by day and on the world's shapes
uniform float uObjectSpace;  // 1 for a model: its planar texture (a skin) in the model's own metres
out vec3 vAmbient;   // the colour in shade (glow included)
out vec3 vSun;       // what the sun adds where it reaches
out float vShine;    // the sun's highlight, where it reaches
out vec3 vToEye;
#ifdef PART_GLOW
out vec3 vGlow;      // a model part's own glow, neither textured nor shaded
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec3 vShadow;
#endif
#ifdef PLANAR
uniform vec4 uTexTransform;   // scale xy (per metre), offset zw
out vec2 vPlanarUv;
#ifdef SOME_PAINT
out float vPlanar;   // whether the vertex takes the material (and its texture)
#endif
#endif
#ifdef MODEL_TEXTURE
out vec2 vUv;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 base = mix(aColor, uColor.rgb, aPaint);
    vToEye = uEye - w.xyz;
#ifdef GLOW
    vAmbient = base * (1.0 + uEmission * 0.25);
    vSun = vec3(0.0);
    vShine = 0.0;
#else
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // The sky lights from above, the ground bounces warm light from below.
    vAmbient = base * (mix(uSkyGround, uSkyZenith, n.y * 0.5 + 0.5) * 0.65 + uAmbient);
    vSun = base * diffuse * uLightColor * 0.75;
    float s = max(dot(n, normalize(normalize(vToEye) - uLightDir)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;   // to the 32nd power
    vShine = s * 0.10 * diffuse;
    // Edges turned away from the eye catch the rim light, so a figure stands out of the dark.
    float edge = 1.0 - max(dot(n, normalize(vToEye)), 0.0);
    vAmbient += uRim * (0.35 + 0.65 * base) * (edge * edge);
#endif
#ifdef SHADOWS
    // Lifted off the surface along its normal against self-shadowing; an orthographic map, so
    // the coordinates interpolate exactly.
    vec4 ls = uLightViewProj * vec4(w.xyz + n * 0.04, 1.0);
    vShadow = vec3(ls.xy * 0.5 + 0.5, min(ls.z * 0.5 + 0.5, 1.0) - 0.0015);
#endif
#ifdef PLANAR
    // Planar mapping along the surface's main axis, in world space (boxes of any size tile
    // evenly) or on a model in its own space (a skin moves with the robot that wears it).
    vec3 pp = mix(w.xyz, aPos, uObjectSpace);
    vec3 a = abs(mix(n, aNormal, uObjectSpace));
    vec2 uv = a.y >= a.x && a.y >= a.z ? pp.xz : (a.x >= a.z ? pp.zy : pp.xy);
    vPlanarUv = uv * uTexTransform.xy + uTexTransform.zw;
#ifdef SOME_PAINT
    vPlanar = aPaint > 0.5 ? 1.0 : 0.0;
#endif
#endif
#ifdef MODEL_TEXTURE
    vUv = aUv;
#endif
#ifdef PART_GLOW
    vGlow = aEmissive;
#endif
    gl_Position = uViewProj * w;
}
