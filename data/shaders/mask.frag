#version 120
// Ring pixels: the footage at the crop window's zoom and offset, the solid
// ring colour, or a blend of both, at an opacity.
// Weights in the colour: red = footage, green = solid colour, blue = opacity.
uniform sampler2D video;
uniform float maskZoom;
uniform float maskX;
uniform float maskY;
uniform float videoW;
uniform float videoH;
uniform float imgW;
uniform float imgH;
uniform float solidColorBrightness;

void main() {
    vec2 p = gl_TexCoord[0].xy;
    // Zoom 1 without offsets shows exactly the footage beneath the ring.
    vec2 uv = p * maskZoom / vec2(imgW, imgH) + (vec2(maskX, maskY) + 1.0) * 0.5;
    // Clamped to the edge texels' centres: beyond the footage its border repeats.
    vec2 halfTexel = 0.5 / max(vec2(videoW, videoH), vec2(1.0));
    uv = clamp(uv, halfTexel, 1.0 - halfTexel);
    vec3 footage = texture2D(video, uv).rgb;
    vec4 weights = gl_Color;
    gl_FragColor = vec4(weights.r * footage + weights.g * solidColorBrightness, weights.b);
}
