#version 120
// A quad given in clip coordinates: the region of the planes being written.
void main() {
    gl_Position = gl_Vertex;
}
