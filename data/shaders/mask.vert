#version 120
// The ring mesh: texture coordinate 0 is the pixel's position relative to the
// frame centre (y down); the vertex colour carries the three weights.
void main() {
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
