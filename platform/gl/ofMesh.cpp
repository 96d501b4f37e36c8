/*
 * Stores mesh data and draws it through client-side arrays, and sums the area of the triangles the
 * mesh describes. draw turns on one array per attribute that has an entry for every vertex. It
 * draws indexed when there are indices and in sequence otherwise, then turns the same arrays off
 * and puts back the polygon mode and current colour it changed.
 */
#include "ofMesh.h"

#include <GL/glew.h>

#include <cmath>

#include "ofGLUtils.h"

namespace {
// Modes without a case here, OF_PRIMITIVE_TRIANGLES among them, fall through to GL_TRIANGLES.
GLenum glModeOf(ofPrimitiveMode mode) {
    switch (mode) {
        case OF_PRIMITIVE_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
        case OF_PRIMITIVE_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
        case OF_PRIMITIVE_LINES: return GL_LINES;
        case OF_PRIMITIVE_LINE_STRIP: return GL_LINE_STRIP;
        case OF_PRIMITIVE_LINE_LOOP: return GL_LINE_LOOP;
        case OF_PRIMITIVE_POINTS: return GL_POINTS;
        default: return GL_TRIANGLES;
    }
}

float triangleArea(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}
}  // namespace

void ofMesh::clear() {
    vertices.clear();
    texCoords.clear();
    colors.clear();
    normals.clear();
    indices.clear();
}

// The offset is the vertex count taken before other's vertices are added, so index 2 of other,
// appended to a mesh of 4 vertices, becomes 6. Colours and normals are appended as they are, so if
// either mesh lacks them their count stops matching the vertices and draw leaves that array off.
void ofMesh::append(const ofMesh& other) {
    const ofIndexType offset = ofIndexType(vertices.size());
    addVertices(other.vertices);
    addTexCoords(other.texCoords);
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (ofIndexType i : other.indices) indices.push_back(i + offset);
}

float ofMesh::getTriangleArea() const {
    std::vector<glm::vec3> corners;
    // Indices that point past the vertices are skipped rather than read.
    if (hasIndices()) {
        for (ofIndexType i : indices)
            if (i < vertices.size()) corners.push_back(vertices[i]);
    } else {
        corners = vertices;
    }
    double area = 0;
    // Triangles: 6 corners give 2 triangles (0-1-2, 3-4-5). Strip: each corner after the second
    // closes a triangle with the two before it, so 5 corners give 3. Fan: every triangle shares
    // corner 0. Line and point modes add nothing and give 0.
    switch (mode) {
        case OF_PRIMITIVE_TRIANGLES:
            for (size_t i = 0; i + 2 < corners.size(); i += 3) area += triangleArea(corners[i], corners[i + 1], corners[i + 2]);
            break;
        case OF_PRIMITIVE_TRIANGLE_STRIP:
            for (size_t i = 0; i + 2 < corners.size(); ++i) area += triangleArea(corners[i], corners[i + 1], corners[i + 2]);
            break;
        case OF_PRIMITIVE_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < corners.size(); ++i) area += triangleArea(corners[0], corners[i], corners[i + 1]);
            break;
        default:
            break;
    }
    return float(area);
}

void ofMesh::draw(ofPolyRenderMode renderMode) const {
    if (vertices.empty() || !ofIsGLContextCurrent()) return;

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(glm::vec3), vertices.data());
    // An attribute array is used only if it has an entry for every vertex; a shorter one is left
    // off instead of being read for vertices it lacks.
    const bool useTexCoords = texCoords.size() >= vertices.size();
    if (useTexCoords) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(glm::vec2), texCoords.data());
    }
    const bool useColors = colors.size() >= vertices.size();
    GLfloat currentColor[4] = {1, 1, 1, 1};
    if (useColors) {
        // Read before the colour array is enabled so that it can be put back after drawing.
        glGetFloatv(GL_CURRENT_COLOR, currentColor);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(ofFloatColor), colors.data());
    }
    const bool useNormals = normals.size() >= vertices.size();
    if (useNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, sizeof(glm::vec3), normals.data());
    }

    GLint previousPolygonMode[2] = {GL_FILL, GL_FILL};
    GLenum primitive = glModeOf(mode);
    if (renderMode == OF_MESH_WIREFRAME) {
        // The previous front and back modes are saved for restoring; points mode changes only the
        // primitive and still uses the indices.
        glGetIntegerv(GL_POLYGON_MODE, previousPolygonMode);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    } else if (renderMode == OF_MESH_POINTS) {
        primitive = GL_POINTS;
    }

    if (hasIndices()) {
        glDrawElements(primitive, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    } else {
        glDrawArrays(primitive, 0, GLsizei(vertices.size()));
    }

    if (renderMode == OF_MESH_WIREFRAME) {
        glPolygonMode(GL_FRONT, GLenum(previousPolygonMode[0]));
        glPolygonMode(GL_BACK, GLenum(previousPolygonMode[1]));
    }
    if (useNormals) glDisableClientState(GL_NORMAL_ARRAY);
    if (useColors) {
        glDisableClientState(GL_COLOR_ARRAY);
        // The colour array leaves the last vertex colour as the current one.
        glColor4fv(currentColor);
    }
    if (useTexCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
