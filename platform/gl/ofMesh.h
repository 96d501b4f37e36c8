/*
 * Holds each per-vertex attribute in its own vector, with no rule that the counts match. That
 * pairing is applied at draw time, where an array shorter than the vertex list is ignored. The
 * primitive mode decides how vertices, or the indices when any exist, group into shapes. The
 * non-const getters hand out the vectors themselves, so edits through them show in the next draw
 * or area query.
 */
#pragma once
// Vertices with optional texture coordinates, colours, normals and indices,
// drawn through client-side arrays. Texture coordinates go to unit 0
// (gl_MultiTexCoord0 in a shader); without colours the current colour
// (gl_Color) applies to every vertex.
#include <glm/glm.hpp>

#include <vector>

#include "ofColor.h"
#include "ofGraphicsConstants.h"

using ofIndexType = unsigned int;

class ofMesh {
public:
    ofMesh() = default;
    explicit ofMesh(ofPrimitiveMode mode) : mode(mode) {}

    void setMode(ofPrimitiveMode m) { mode = m; }
    ofPrimitiveMode getMode() const { return mode; }

    void addVertex(const glm::vec3& v) { vertices.push_back(v); }
    void addVertices(const std::vector<glm::vec3>& vs) { vertices.insert(vertices.end(), vs.begin(), vs.end()); }
    void addTexCoord(const glm::vec2& t) { texCoords.push_back(t); }
    void addTexCoords(const std::vector<glm::vec2>& ts) { texCoords.insert(texCoords.end(), ts.begin(), ts.end()); }
    void addColor(const ofFloatColor& c) { colors.push_back(c); }
    // Byte colours are converted to ofFloatColor, the type the colour array is drawn from.
    void addColor(const ofColor& c) { colors.push_back(ofFloatColor(c)); }
    void addNormal(const glm::vec3& n) { normals.push_back(n); }
    void addIndex(ofIndexType i) { indices.push_back(i); }
    void addIndices(const std::vector<ofIndexType>& is) { indices.insert(indices.end(), is.begin(), is.end()); }
    // Appends three indices, which form one triangle only in OF_PRIMITIVE_TRIANGLES mode; they are
    // not checked against the vertex count.
    void addTriangle(ofIndexType a, ofIndexType b, ofIndexType c) {
        addIndex(a);
        addIndex(b);
        addIndex(c);
    }

    // The indexed accessors do no bounds check, so i must be below the matching count.
    glm::vec3 getVertex(size_t i) const { return vertices[i]; }
    void setVertex(size_t i, const glm::vec3& v) { vertices[i] = v; }
    glm::vec2 getTexCoord(size_t i) const { return texCoords[i]; }
    void setTexCoord(size_t i, const glm::vec2& t) { texCoords[i] = t; }
    ofIndexType getIndex(size_t i) const { return indices[i]; }

    // The reference getters allow edits in place; adding vertices through them leaves the other
    // arrays shorter, which drops those arrays from draw.
    std::vector<glm::vec3>& getVertices() { return vertices; }
    const std::vector<glm::vec3>& getVertices() const { return vertices; }
    std::vector<glm::vec2>& getTexCoords() { return texCoords; }
    const std::vector<glm::vec2>& getTexCoords() const { return texCoords; }
    std::vector<ofFloatColor>& getColors() { return colors; }
    const std::vector<ofFloatColor>& getColors() const { return colors; }
    std::vector<glm::vec3>& getNormals() { return normals; }
    const std::vector<glm::vec3>& getNormals() const { return normals; }
    std::vector<ofIndexType>& getIndices() { return indices; }
    const std::vector<ofIndexType>& getIndices() const { return indices; }

    size_t getNumVertices() const { return vertices.size(); }
    size_t getNumTexCoords() const { return texCoords.size(); }
    size_t getNumColors() const { return colors.size(); }
    size_t getNumNormals() const { return normals.size(); }
    size_t getNumIndices() const { return indices.size(); }
    // Each hasX tests only for a non-empty array, not for the one entry per vertex that draw
    // needs.
    bool hasVertices() const { return !vertices.empty(); }
    bool hasTexCoords() const { return !texCoords.empty(); }
    bool hasColors() const { return !colors.empty(); }
    bool hasNormals() const { return !normals.empty(); }
    // Any index at all switches draw and getTriangleArea from vertices in order to indexed
    // corners.
    bool hasIndices() const { return !indices.empty(); }

    // Empties all five arrays but keeps the primitive mode.
    void clear();
    void clearVertices() { vertices.clear(); }
    void clearTexCoords() { texCoords.clear(); }
    void clearColors() { colors.clear(); }
    void clearNormals() { normals.clear(); }
    void clearIndices() { indices.clear(); }

    // Appends another mesh's data (indices shifted past this mesh's vertices).
    void append(const ofMesh& other);

    // Total area of the triangles this mesh describes (triangle modes only).
    float getTriangleArea() const;

    // Both draw() and drawFaces fill; drawWireframe draws only polygon edges, and drawVertices
    // draws the vertices as points.
    void draw() const { draw(OF_MESH_FILL); }
    void draw(ofPolyRenderMode renderMode) const;
    void drawFaces() const { draw(OF_MESH_FILL); }
    void drawWireframe() const { draw(OF_MESH_WIREFRAME); }
    void drawVertices() const { draw(OF_MESH_POINTS); }

private:
    // A default-built mesh groups its vertices in threes.
    ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLES;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> texCoords;
    std::vector<ofFloatColor> colors;
    std::vector<glm::vec3> normals;
    std::vector<ofIndexType> indices;
};
