/*
 * Records `lines` into a new display list, compiled but not drawn; each call makes another list,
 * which nothing here deletes.
 */
#include "render/symbol_interpreter_gl.h"

#include <GL/gl.h>

unsigned int mgralSymbolInterpreterGL::getBatchList() {
  const GLuint id = glGenLists(1);
  if (id == 0) return 0;
  glNewList(id, GL_COMPILE);
  for (const tag_mline& line : lines) {
    glBegin(line.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (const tag_mpoint& p : line.points) glVertex2f(p.x, p.y);
    glEnd();
  }
  glEndList();
  return id;
}
