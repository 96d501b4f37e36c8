/*
 * Checks the drawing API against real pixels. Tests draw into the hidden test window or, through
 * drawOffscreen, into an fbo read back as ofPixels, then sample colours at chosen points. Others
 * read GL state straight back: the current colour, the line width and the polygon mode. Several
 * tests change global style state; the colour test resets it with ofSetupGraphicDefaults at its
 * end.
 */
#include "GraphicsTestSupport.h"

namespace {

using graphics_test::drawOffscreen;
using graphics_test::GraphicsTest;

// An app whose draw runs the stored lambda; when onDraw is empty it draws nothing.
struct DrawingApp : ofBaseApp {
    std::function<void()> onDraw;
    void draw() override {
        if (onDraw) onDraw();
    }
};

// Reads the GL current colour as floats in 0..1 and rounds each to a byte: 0.5 becomes 127.5,
// which rounds to 128.
ofColor currentGLColor() {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return ofColor(std::round(c[0] * 255), std::round(c[1] * 255), std::round(c[2] * 255), std::round(c[3] * 255));
}

TEST_F(GraphicsTest, WindowScreenHasItsOriginTopLeft) {
    auto* app = new DrawingApp;
    app->onDraw = [] {
        ofSetColor(255, 0, 0);
        ofDrawRectangle(0, 0, 10, 10);
        ofSetColor(0, 255, 0);
        ofDrawRectangle(300, 220, 20, 20);
    };
    // The background is blue so untouched pixels can be told apart from drawn ones.
    ofSetBackgroundColor(0, 0, 255);
    window.start(app);
    window.step();
    // Red at (2, 2) shows the first rectangle lands at the top-left, so y grows downward.
    EXPECT_EQ(window.pixel(2, 2), ofColor(255, 0, 0));
    EXPECT_EQ(window.pixel(315, 235), ofColor(0, 255, 0));
    EXPECT_EQ(window.pixel(20, 20), ofColor(0, 0, 255));
    window.finish();
}

TEST_F(GraphicsTest, AlphaBlendingIsOnFromTheStart) {
    EXPECT_EQ(ofGetBlendMode(), OF_BLENDMODE_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    ofPixels p = drawOffscreen(20, 20, [] {
        ofSetColor(255, 255, 255, 128);
        ofDrawRectangle(0, 0, 10, 20);
    });
    ofColor mixed = p.getColor(5, 5);
    // White at alpha 128 over black blends to about 128 in each channel.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.g, 128, 1);
    EXPECT_EQ(p.getColor(15, 5), ofColor(0, 0, 0));

    ofPixels opaque = drawOffscreen(20, 20, [] {
        // With blending off the source colour is written as is, so red stays 255. Blending is
        // turned back on for whatever follows.
        ofDisableAlphaBlending();
        ofSetColor(255, 255, 255, 128);
        ofDrawRectangle(0, 0, 10, 20);
        ofEnableAlphaBlending();
    });
    EXPECT_EQ(opaque.getColor(5, 5).r, 255);
}

TEST_F(GraphicsTest, SetColorFormsAndTheGLCurrentColour) {
    struct Case {
        std::function<void()> set;
        ofColor expected;
    };
    // One argument is a grey, two are a grey and an alpha, and three are RGB with alpha 255. An
    // ofColor with an extra alpha argument replaces only the alpha.
    const Case cases[] = {
        {[] { ofSetColor(100); }, ofColor(100, 100, 100, 255)},
        {[] { ofSetColor(100, 50); }, ofColor(100, 100, 100, 50)},
        {[] { ofSetColor(1, 2, 3); }, ofColor(1, 2, 3, 255)},
        {[] { ofSetColor(1, 2, 3, 4); }, ofColor(1, 2, 3, 4)},
        {[] { ofSetColor(ofColor(7, 8, 9, 10)); }, ofColor(7, 8, 9, 10)},
        {[] { ofSetColor(ofColor(255, 255), 200); }, ofColor(255, 255, 255, 200)},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(ofGetColor(), c.expected);
        // Both the stored colour and the GL current colour must follow each setter.
        EXPECT_EQ(currentGLColor(), c.expected);
    }

    ofSetColor(10, 20, 30);
    ofSetLineWidth(3);
    ofNoFill();
    ofSetRectMode(OF_RECTMODE_CENTER);
    // The push saves the colour, line width, fill, rect mode and blend mode; the pop must restore
    // every one, including the GL line width checked below.
    ofPushStyle();
    ofSetColor(200, 100, 0, 50);
    ofSetLineWidth(7);
    ofFill();
    ofSetRectMode(OF_RECTMODE_CORNER);
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    ofPopStyle();
    EXPECT_EQ(currentGLColor(), ofColor(10, 20, 30));
    EXPECT_EQ(ofGetColor(), ofColor(10, 20, 30));
    EXPECT_EQ(ofGetLineWidth(), 3.0f);
    EXPECT_FALSE(ofGetFill());
    EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CENTER);
    EXPECT_EQ(ofGetBlendMode(), OF_BLENDMODE_ALPHA);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    // Resets the global style so later tests do not inherit these values.
    ofSetupGraphicDefaults();
}

TEST_F(GraphicsTest, RectanglesFollowFillAndRectMode) {
    ofPixels p = drawOffscreen(60, 40, [] {
        ofSetColor(255, 0, 0);
        ofSetRectMode(OF_RECTMODE_CENTER);
        ofDrawRectangle(ofRectangle(10, 10, 10, 10));  // covers 5..15
        ofSetRectMode(OF_RECTMODE_CORNER);
        ofNoFill();
        // Half-pixel coordinates put the one-pixel outline on pixel centres, so column 30 is lit
        // exactly and not spread over two columns.
        ofDrawRectangle(30.5f, 10.5f, 20, 20);
        ofFill();
    });
    EXPECT_EQ(p.getColor(6, 6), ofColor(255, 0, 0));
    // (16, 16) lies just past the centred square, which covers 5 to 15.
    EXPECT_EQ(p.getColor(16, 16), ofColor(0, 0, 0));
    EXPECT_EQ(p.getColor(30, 20), ofColor(255, 0, 0));  // outline edge
    EXPECT_EQ(p.getColor(40, 20), ofColor(0, 0, 0));    // hollow inside
}

TEST_F(GraphicsTest, CircleLineTriangleAndTransforms) {
    ofPixels p = drawOffscreen(100, 100, [] {
        ofSetColor(255);
        ofPushMatrix();
        ofTranslate(50, 50);
        ofScale(2);
        // After translate(50, 50) and scale(2), the circle covers rows 30 to 70 at column 50, so
        // row 68 is lit and row 72 is not.
        ofDrawCircle(0, 0, 10);  // radius 20 on screen
        ofPopMatrix();
        // Drawn after the pop, so untransformed: (2, 2) is inside the triangle and (9, 9) is past
        // its diagonal.
        ofDrawTriangle(0, 0, 10, 0, 0, 10);
        ofSetColor(0, 255, 0);
        ofDrawLine(0, 95.5f, 100, 95.5f);
    });
    EXPECT_EQ(p.getColor(50, 50).r, 255);
    EXPECT_EQ(p.getColor(50, 68).r, 255);
    EXPECT_EQ(p.getColor(50, 72).r, 0);
    EXPECT_EQ(p.getColor(2, 2).r, 255);
    EXPECT_EQ(p.getColor(9, 9).r, 0);
    EXPECT_EQ(p.getColor(50, 95), ofColor(0, 255, 0));
}

TEST_F(GraphicsTest, ScissorLeavesPixelsOutsideUntouched) {
    ofPixels p = drawOffscreen(40, 40, [] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 10, 10, 10);  // GL rows count from the bottom
        ofSetColor(255);
        ofDrawRectangle(0, 0, 40, 40);
        glDisable(GL_SCISSOR_TEST);
    });
    EXPECT_EQ(p.getColor(15, 25).r, 255);  // y flipped: rows 20..29 from the top
    EXPECT_EQ(p.getColor(5, 5).r, 0);
    EXPECT_EQ(p.getColor(15, 15).r, 0);
    EXPECT_EQ(p.getColor(25, 25).r, 0);
}

TEST_F(GraphicsTest, StippledLineLoopDraws) {
    // The drop hint's dashed box: a closed loop of its corners, factor 4, 0xAAAA.
    ofPixels p = drawOffscreen(200, 40, [] {
        ofSetColor(150);
        ofSetLineWidth(1);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(4, 0xAAAA);
        glBegin(GL_LINE_LOOP);
        glVertex2f(10.5f, 10.5f);
        glVertex2f(189.5f, 10.5f);
        glVertex2f(189.5f, 30.5f);
        glVertex2f(10.5f, 30.5f);
        glVertex2f(10.5f, 10.5f);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        ofSetColor(255);
    });
    int lit = 0, dark = 0;
    // Counts along the top edge, row 10; the stipple must leave both lit and dark pixels there.
    for (int x = 12; x < 188; ++x) (p.getColor(x, 10).r == 150 ? lit : dark)++;
    EXPECT_GT(lit, 40);
    EXPECT_GT(dark, 40);
}

TEST_F(GraphicsTest, ClearAndBackgroundTouchOnlyTheBoundTarget) {
    ofSetBackgroundColor(26, 255);
    // GL_RGBA keeps the alpha, so the fbo clear to white with alpha 0 can be read back.
    ofPixels p = drawOffscreen(8, 8, [] { ofBackground(255, 0); }, GL_RGBA);
    EXPECT_EQ(p.getColor(3, 3), ofColor(255, 255, 255, 0));
    // Clearing the bound fbo must leave the stored background colour unchanged.
    EXPECT_EQ(ofGetBackgroundColor(), ofColor(26, 255));
}

TEST_F(GraphicsTest, TriangleFanMeshAndWireframe) {
    ofPixels p = drawOffscreen(40, 40, [] {
        ofMesh diamond;
        diamond.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
        // The fan starts at the centre and then walks the rim, repeating the first rim vertex to
        // close the last triangle.
        for (glm::vec3 v : {glm::vec3(0, 0, 0), glm::vec3(0, 7, 0), glm::vec3(7, 0, 0), glm::vec3(0, -7, 0),
                            glm::vec3(-7, 0, 0), glm::vec3(0, 7, 0)})
            diamond.addVertex(v);
        ofSetColor(0, 150, 237);
        ofPushMatrix();
        ofTranslate(20, 20);
        diamond.draw(OF_MESH_FILL);
        ofPopMatrix();
    });
    EXPECT_EQ(p.getColor(20, 20), ofColor(0, 150, 237));
    EXPECT_EQ(p.getColor(22, 18), ofColor(0, 150, 237));
    // Inside means |dx| + |dy| < 7: (22, 18) gives 4 and is filled, while (26, 26) gives 12 and
    // stays black.
    EXPECT_EQ(p.getColor(26, 26), ofColor(0, 0, 0));

    ofPixels wire = drawOffscreen(40, 40, [] {
        ofMesh quad;
        // Two triangles given as six vertices, with one colour added for each vertex.
        quad.addVertices({{5, 5, 0}, {35, 5, 0}, {35, 35, 0}, {5, 5, 0}, {35, 35, 0}, {5, 35, 0}});
        quad.addColor(ofColor(255, 0, 0));
        for (int i = 0; i < 5; ++i) quad.addColor(ofColor(255, 0, 0));
        ofSetColor(0, 0, 255);
        quad.drawWireframe();
        // Mesh colours do not replace the current colour.
        EXPECT_EQ(ofColor(currentGLColor()), ofColor(0, 0, 255));
    });
    EXPECT_EQ(wire.getColor(30, 20), ofColor(0, 0, 0));  // inside stays empty
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    // drawWireframe must leave the polygon mode back at fill.
    EXPECT_EQ(mode[0], GL_FILL);
}

TEST_F(GraphicsTest, PathDrawsWithItsColoursAndLeavesTheRingCentreEmpty) {
    ofPixels p = drawOffscreen(100, 100, [] {
        ofPath ring;
        // Two concentric circles in one path; under the default winding the inner one cuts a hole.
        ring.circle(50, 50, 40);
        ring.circle(50, 50, 25);
        ring.setFillColor(ofColor(255, 0, 0));
        ofSetColor(1, 2, 3);
        ring.draw();
        // Drawing with the path's own fill colour leaves the current colour unchanged.
        EXPECT_EQ(currentGLColor(), ofColor(1, 2, 3));
        ring.setPolyWindingMode(OF_POLY_WINDING_NONZERO);
        ring.setFillColor(ofColor(0, 255, 0));
        ring.draw(100, 0);  // off to the right: not visible
    });
    EXPECT_EQ(p.getColor(50, 50), ofColor(0, 0, 0));
    // (50, 17) is 33 from the centre, between the radii 25 and 40, so it lies in the ring.
    EXPECT_EQ(p.getColor(50, 17), ofColor(255, 0, 0));

    ofPixels nonzero = drawOffscreen(100, 100, [] {
        ofPath disc;
        disc.circle(50, 50, 40);
        disc.circle(50, 50, 25);
        // Under nonzero winding this test expects the centre filled as well.
        disc.setPolyWindingMode(OF_POLY_WINDING_NONZERO);
        disc.setFillColor(ofColor(0, 255, 0));
        disc.draw();
    });
    EXPECT_EQ(nonzero.getColor(50, 50), ofColor(0, 255, 0));

    ofPixels outline = drawOffscreen(100, 100, [] {
        ofPath stroke;
        stroke.rectangle(20.5f, 20.5f, 50, 50);
        stroke.setFilled(false);
        stroke.setStrokeWidth(2);
        stroke.setStrokeColor(ofColor(0, 150, 237, 255));
        ofSetLineWidth(1);
        stroke.draw();
        // The path's stroke width must not change the global line width.
        EXPECT_EQ(ofGetLineWidth(), 1.0f);
    });
    // (20, 40) lies on the rectangle's left edge.
    EXPECT_EQ(outline.getColor(20, 40), ofColor(0, 150, 237));
    EXPECT_EQ(outline.getColor(45, 45), ofColor(0, 0, 0));
}

}  // namespace
