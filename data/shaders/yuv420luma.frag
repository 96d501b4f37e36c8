#version 120
// The luma plane of a picture in 8-bit YUV 4:2:0, four samples a texel: texel
// (x, y) holds pixels 4x .. 4x+3 of row y counted from the top, so the rows
// read back in the order an encoder takes them. The picture's rows run
// bottom-up in its texture, which is sampled at texel centres.
uniform sampler2D picture;
uniform vec2 size;         // picture width and height in pixels
uniform vec3 lumaWeights;  // RGB (0..1) to Y in 8-bit steps
uniform float lumaOffset;

vec3 rgbAt(float x, float row) {
    return texture2D(picture, vec2((x + 0.5) / size.x, (size.y - row - 0.5) / size.y)).rgb;
}

float luma(float x, float row) {
    return floor(clamp(dot(rgbAt(x, row), lumaWeights) + lumaOffset, 0.0, 255.0) + 0.5) / 255.0;
}

void main() {
    float x = floor(gl_FragCoord.x) * 4.0;
    float row = floor(gl_FragCoord.y);
    gl_FragColor = vec4(luma(x, row), luma(x + 1.0, row), luma(x + 2.0, row), luma(x + 3.0, row));
}
