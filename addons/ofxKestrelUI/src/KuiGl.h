#pragma once
// The few fixed-pipeline drawing calls the view tree makes, until the
// platform's drawing layer is available here.
#include <GL/glew.h>

#include "ofColor.h"

namespace kui {
namespace gl {

inline void pushMatrix() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}
inline void popMatrix() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
inline void translate(float x, float y) { glTranslatef(x, y, 0); }
inline void scale(float s) { glScalef(s, s, s); }
inline void setColor(const ofColor& c) { glColor4ub(c.r, c.g, c.b, c.a); }
inline void fillRect(float x, float y, float w, float h) { glRectf(x, y, x + w, y + h); }
inline void strokeRect(float x, float y, float w, float h) {
    glBegin(GL_LINE_LOOP);
    glVertex2f(x + 0.5f, y + 0.5f);
    glVertex2f(x + w - 0.5f, y + 0.5f);
    glVertex2f(x + w - 0.5f, y + h - 0.5f);
    glVertex2f(x + 0.5f, y + h - 0.5f);
    glEnd();
}
// A y-down projection of the current viewport in pixels.
inline void setupScreenOrtho() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
inline void pushStyle() { glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT); }
inline void popStyle() { glPopAttrib(); }
inline void enableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
inline void setLineWidth(float w) { glLineWidth(w); }

}  // namespace gl
}  // namespace kui
