// The lit shader's pixels: see lit.vert for its variants.
in vec3 vAmbient;
in vec3 vSun;
in float vShine;
in vec3 vToEye;
#ifdef PART_GLOW
in vec3 vGlow;
#endif
uniform float uAlpha;
uniform vec3 uLightColor;
uniform vec3 uFogColor;
uniform float uFogScale;   // 1.2 / fog distance squared
uniform float uNearFill;   // at night, how much more light the surroundings of the player get
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef PLANAR
in vec2 vPlanarUv;
#ifdef SOME_PAINT
in float vPlanar;
#endif
uniform sampler2D uTexture;
#endif
#ifdef MODEL_TEXTURE
in vec2 vUv;
uniform sampler2D uModelTexture;
#endif
out vec4 fragColor;

void main() {
    vec3 tex = vec3(1.0);
#ifdef PLANAR
#ifdef SOME_PAINT
    tex = mix(tex, texture(uTexture, vPlanarUv).rgb, vPlanar);
#else
    tex = texture(uTexture, vPlanarUv).rgb;
#endif
#endif
#ifdef MODEL_TEXTURE
    tex *= texture(uModelTexture, vUv).rgb;
#endif
    float sun = 1.0;
#ifdef SHADOWS
    // One lookup: the linear filter of the depth comparison already blends four texels; outside
    // the map the border reads as lit.
    sun = texture(uShadowMap, vShadow);
#endif
#ifdef GLOW
    vec3 c = tex * vAmbient;
#else
    // The player's surroundings (the camera rides some 8 m behind) stay readable in the dark.
    float near = 1.0 - smoothstep(24.0, 42.0, length(vToEye));
    vec3 c = tex * (vAmbient * (1.0 + uNearFill * near) + vSun * sun) + vShine * sun * uLightColor;
#endif
#ifdef PART_GLOW
    c += vGlow;
#endif
    float f = min(dot(vToEye, vToEye) * uFogScale, 1.0);
    fragColor = vec4(mix(c, uFogColor, f), uAlpha);
}
