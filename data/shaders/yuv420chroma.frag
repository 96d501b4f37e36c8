#version 120
// The two chroma planes of a picture in 8-bit YUV 4:2:0, written after its
// luma rows, four samples a texel. A texel row holds two chroma rows (a chroma
// row is half a picture row wide), the U plane's rows first, then the V
// plane's, so the planes read back end to end. Each sample is the mean of
// the 2 x 2 pixels it covers: one linearly filtered fetch at their shared
// corner. The picture's rows run bottom-up in its texture.
uniform sampler2D picture;
uniform vec2 size;         // picture width and height in pixels
uniform vec3 blueWeights;  // RGB (0..1) to U in 8-bit steps, around 128
uniform vec3 redWeights;   // the same to V

// The sample of the pixels from column x and row row (from the top) on.
float chroma(vec3 weights, float x, float row) {
    vec3 mean = texture2D(picture, vec2((x + 1.0) / size.x, (size.y - row - 1.0) / size.y)).rgb;
    return floor(clamp(dot(mean, weights) + 128.0, 0.0, 255.0) + 0.5) / 255.0;
}

void main() {
    // Texel rows one chroma plane takes, and texels one chroma row takes.
    float planeRows = size.y * 0.25;
    float rowTexels = size.x * 0.125;
    float texelRow = floor(gl_FragCoord.y) - size.y;
    float texel = floor(gl_FragCoord.x);
    bool red = texelRow >= planeRows;
    if (red) texelRow -= planeRows;
    float second = texel >= rowTexels ? 1.0 : 0.0;
    // The first picture row and column the four samples cover.
    float row = (texelRow * 2.0 + second) * 2.0;
    float x = (texel - second * rowTexels) * 8.0;
    vec3 weights = red ? redWeights : blueWeights;
    gl_FragColor = vec4(chroma(weights, x, row), chroma(weights, x + 2.0, row), chroma(weights, x + 4.0, row),
                        chroma(weights, x + 6.0, row));
}
