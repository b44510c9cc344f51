/*
 * Compiles markers, wind barbs and cloud-amount circles into OpenGL display lists. The constructor
 * makes the interpreter and hands over to init_resource in the base class, which calls back into
 * the overrides here for these shapes. The list ids live in the base class's arrays, where 0 means
 * no list, and release_resource walks the same arrays.
 */
#include "render/mgral_resource_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "render/symbol_interpreter_gl.h"

namespace {

constexpr double kDegree = M_PI / 180.0;

// Angles run counter-clockwise from +x with y upward, so -90 is the bottom of the circle.
void circle_point(float r, double degrees) {
  glVertex2f(static_cast<float>(r * std::cos(degrees * kDegree)), static_cast<float>(r * std::sin(degrees * kDegree)));
}

// Zeroing each id after deletion makes a second release do nothing, since ids of 0 are skipped.
template <std::size_t N>
void delete_lists(unsigned int (&ids)[N]) {
  for (auto& id : ids) {
    if (id != 0) glDeleteLists(id, 1);
    id = 0;
  }
}

}  // namespace

mgral_resource_gl::mgral_resource_gl() {
  // The interpreter has to exist before init_resource, because the stroke symbols are compiled
  // through it.
  interpreter = new mgralSymbolInterpreterGL();
  init_resource();
}

mgral_resource_gl::~mgral_resource_gl() {
  // This has to happen here: once the base destructor runs, release_resource is pure virtual
  // again.
  release_resource();
  delete interpreter;
  interpreter = nullptr;
}

void mgral_resource_gl::release_resource() {
  delete_lists(wind);
  delete_lists(weather);
  delete_lists(cloud_amount);
  delete_lists(MCL);
  delete_lists(MCM);
  delete_lists(MCH);
  delete_lists(marks);
  delete_lists(named);
}

void mgral_resource_gl::create_symbol_list() {
  for (int m = 0; m < kMarks; ++m) {
    const GLuint id = glGenLists(1);
    if (id == 0) {
      std::fprintf(stderr, "mgral_resource_gl: glGenLists fails.\n");
      return;
    }
    glNewList(id, GL_COMPILE);
    switch (m) {
      case MARK_STATION_DOT:
        glPointSize(4);
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        break;
      case MARK_FILLED_CIRCLE:
        glBegin(GL_POLYGON);
        for (int i = 0; i < 61; ++i) circle_point(30, -90.0 + 6.0 * i);
        glEnd();
        break;
      case MARK_FILLED_SQUARE:
        glBegin(GL_QUADS);
        glVertex2f(-32, -32);
        glVertex2f(-32, 32);
        glVertex2f(32, 32);
        glVertex2f(32, -32);
        glEnd();
        break;
      case MARK_FILLED_BAR:
        glBegin(GL_QUADS);
        glVertex2f(-20, -60);
        glVertex2f(-20, 60);
        glVertex2f(20, 60);
        glVertex2f(20, -60);
        glEnd();
        break;
      case MARK_CROSS:
        glBegin(GL_LINES);
        glVertex2f(-32, 0);
        glVertex2f(32, 0);
        glVertex2f(0, 32);
        glVertex2f(0, -32);
        glEnd();
        break;
      case MARK_FRAMED_BAR:
        glBegin(GL_LINE_LOOP);
        glVertex2f(-20, -60);
        glVertex2f(-20, 60);
        glVertex2f(20, 60);
        glVertex2f(20, -60);
        glEnd();
        glBegin(GL_LINES);
        glVertex2f(-20, 0);
        glVertex2f(20, 0);
        glEnd();
        break;
    }
    glEndList();
    marks[m] = id;
  }
}

unsigned int mgral_resource_gl::create_one_wind_list(int pennants, int barbs, int halves) {
  const GLuint id = glGenLists(1);
  if (id == 0) return 0;
  glNewList(id, GL_COMPILE);
  glBegin(GL_LINES);
  glVertex2f(0, 0);
  glVertex2f(0, 100);
  float y = 100;
  for (int j = 0; j < pennants; ++j) {
    y = 100.0f - 20.0f * j;
    glVertex2f(0, y);
    glVertex2f(36, y);
    glVertex2f(36, y);
    glVertex2f(0, y - 20);
  }
  // Barbs rise 20 towards the tip, so after pennants the first one starts a step lower to stay
  // clear of them. Two pennants fill 100 down to 60, and the next barb runs from 40 on the shaft
  // to 60 at its tip.
  y = pennants == 0 ? 100.0f : 100.0f - 20.0f * pennants - 20.0f;
  for (int j = 0; j < barbs; ++j, y -= 20) {
    glVertex2f(0, y);
    glVertex2f(36, y + 20);
  }
  for (int j = 0; j < halves; ++j, y -= 20) {
    glVertex2f(0, y);
    glVertex2f(20, y + 10);
  }
  glEnd();
  glEndList();
  return id;
}

unsigned int mgral_resource_gl::create_one_cloud_amount_list(int n) {
  const GLuint id = glGenLists(1);
  if (id == 0) return 0;
  glNewList(id, GL_COMPILE);
  // A fan from the centre fills the sector correctly also past a half turn,
  // where the sector is no longer convex.
  glBegin(GL_TRIANGLE_FAN);
  glVertex2f(0, 0);
  // Each step of n adds 36 degrees: n = 3 ends at 18, n = 10 closes the circle at 270. With n = 0
  // the fan has a single rim point and fills nothing, leaving just the outline.
  for (int a = -90; a <= n * 36 - 90; a += 3) circle_point(30, a);
  glEnd();
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < 151; ++i) circle_point(30, -90.0 + 3.0 * i);
  glEnd();
  glEndList();
  return id;
}
